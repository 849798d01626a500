#include "support/test_registry.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/page_column.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A card that counts how often a layout asks its height: the work a layout pass does per card.
class CountedCard : public QWidget {
public:
    CountedCard(qsizetype index, long long* asked)
        : _asked(asked)
    {
        setObjectName(QStringLiteral("card%1").arg(index));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override
    {
        ++*_asked;
        return 40;
    }
    QSize sizeHint() const override { return {200, 40}; }

private:
    long long* _asked;
};

// A screen as the pages build it: a field, then the feed, in a page column that scrolls.
struct FeedScreen {
    QScrollArea scroll;
    QLineEdit* field = new QLineEdit;
    CardFeed* feed = new CardFeed(10);
    long long asked = 0;

    FeedScreen()
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->addWidget(field);
        layout->addWidget(feed);
        layout->addStretch(1);
        scroll.setWidgetResizable(true);
        scroll.setWidget(new PageColumn(column, QMargins(16, 16, 16, 16)));
        scroll.resize(800, 600);
        scroll.show();
        QCoreApplication::processEvents();
    }
    CardFeed::BuildCard counted()
    {
        return [this](qsizetype index) { return new CountedCard(index, &asked); };
    }
    bool waitFilled()
    {
        return QTest::qWaitFor([this] { return !feed->filling(); }, 60000);
    }
    // The cards' heights asked while `count` cards fill the shown screen.
    long long heightsAskedToFill(qsizetype count)
    {
        asked = 0;
        feed->setCards(count, counted());
        if (!waitFilled()) {
            return -1;
        }
        QCoreApplication::processEvents();
        return asked;
    }
};

} // namespace

class CardFeedTest : public QObject {
    Q_OBJECT
private slots:
    // The first turn's cards come at once, the rest at most cardsPerTurn() a turn, in order.
    void buildsAScreenfulPerTurnInOrder()
    {
        FeedScreen screen;
        qsizetype seen = 0;
        qsizetype mostPerTurn = 0;
        QTimer sampler;
        sampler.setInterval(0);
        connect(&sampler, &QTimer::timeout, [&] {
            mostPerTurn = std::max(mostPerTurn, screen.feed->builtCount() - seen);
            seen = screen.feed->builtCount();
        });
        screen.feed->setCards(100, screen.counted());
        QCOMPARE(screen.feed->builtCount(), qsizetype(CardFeed::kCardsPerTurn));
        seen = screen.feed->builtCount();
        sampler.start();
        QVERIFY(screen.waitFilled());
        sampler.stop();
        QCOMPARE(mostPerTurn, qsizetype(CardFeed::kCardsPerTurn));
        QCOMPARE(screen.feed->builtCount(), qsizetype(100));
        QCoreApplication::processEvents();
        int lastTop = -1;
        for (qsizetype i = 0; i < 100; ++i) {
            QWidget* card = screen.feed->card(i);
            QCOMPARE(card->objectName(), QStringLiteral("card%1").arg(i));
            QVERIFY(card->isVisible());
            const int top = card->mapTo(screen.feed, QPoint()).y();
            QVERIFY(top > lastTop);
            lastTop = top;
        }
    }

    // A layout pass per turn, not per card: the heights asked grow with the count, not with
    // its square (one card shown at a time in a shown column asked every card's height again).
    void layoutWorkGrowsLinearly()
    {
        FeedScreen screen;
        const long long small = screen.heightsAskedToFill(500);
        const long long large = screen.heightsAskedToFill(2000);
        QVERIFY(small > 0);
        QVERIFY2(large <= 5 * small, qPrintable(QStringLiteral("500: %1, 2000: %2").arg(small).arg(large)));
        QVERIFY2(large <= 10 * 2000, qPrintable(QString::number(large)));
    }

    // Input posted while a long list fills is handled between its turns.
    void inputIsAnsweredWhileItFills()
    {
        FeedScreen screen;
        screen.field->setFocus();
        screen.feed->setCards(3000, screen.counted());
        QCoreApplication::postEvent(screen.field,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        qsizetype builtWhenTyped = -1;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (builtWhenTyped < 0 && screen.field->text() == QStringLiteral("a")) {
                    builtWhenTyped = screen.feed->builtCount();
                }
                return builtWhenTyped >= 0;
            },
            60000));
        QVERIFY2(builtWhenTyped <= 2 * CardFeed::kCardsPerTurn, qPrintable(QString::number(builtWhenTyped)));
        QVERIFY(screen.waitFilled());
    }

    // A rebuild keeps what the caller kept and builds the rest from the new list; a fill under
    // way builds nothing more of the old one.
    void updatesKeepReplaceAndDrop()
    {
        FeedScreen screen;
        screen.feed->setCards(60, screen.counted());
        QVERIFY(screen.waitFilled());
        QPointer<QWidget> kept = screen.feed->card(5);
        QPointer<QWidget> dropped = screen.feed->card(40);
        QPointer<QWidget> replaced = screen.feed->card(7);
        screen.feed->replaceCard(7, new QLabel(QStringLiteral("new")));
        screen.feed->updateCards(30, [](qsizetype index) { return new QLabel(QString::number(index)); });
        QCOMPARE(screen.feed->builtCount(), qsizetype(30));
        QCOMPARE(screen.feed->card(5), kept.data());
        QCOMPARE(qobject_cast<QLabel*>(screen.feed->card(7))->text(), QStringLiteral("new"));
        // In the old card's place among the children too, which is the order they are found in.
        QList<QWidget*> siblings;
        for (QWidget* child :
             screen.feed->card(7)->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child != replaced) {
                siblings.append(child);
            }
        }
        QCOMPARE(siblings.indexOf(screen.feed->card(7)), 7);
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dropped);
        QVERIFY(!replaced);

        screen.feed->updateCards(50, [](qsizetype index) { return new QLabel(QString::number(index)); });
        QVERIFY(screen.waitFilled());
        QCOMPARE(qobject_cast<QLabel*>(screen.feed->card(49))->text(), QStringLiteral("49"));

        // Restarted during a fill: the old builder is not asked again.
        int oldBuilt = 0;
        screen.feed->setCards(500, [&oldBuilt](qsizetype) {
            ++oldBuilt;
            return new QWidget;
        });
        QCOMPARE(oldBuilt, CardFeed::kCardsPerTurn);
        screen.feed->setCards(3, [](qsizetype index) { return new QLabel(QString::number(index)); });
        QTest::qWait(20);
        QCOMPARE(oldBuilt, CardFeed::kCardsPerTurn);
        QCOMPARE(screen.feed->builtCount(), qsizetype(3));
        screen.feed->clear();
        QCOMPARE(screen.feed->builtCount(), qsizetype(0));
        QVERIFY(!screen.feed->filling());
    }

    // A list built anew comes back where it was scrolled to, once enough of it is built.
    void scrollComesBackAsTheCardsCome()
    {
        FeedScreen screen;
        screen.feed->setCards(1000, screen.counted());
        QVERIFY(screen.waitFilled());
        QCoreApplication::processEvents();
        QScrollBar* bar = screen.scroll.verticalScrollBar();
        bar->setValue(20000);
        QCOMPARE(bar->value(), 20000);
        screen.feed->setCards(1000, screen.counted());
        restoreScrollAsFilled(&screen.scroll, 20000, screen.feed);
        QTRY_COMPARE(bar->value(), 20000);
        QVERIFY(screen.waitFilled());
    }
};

TOVRA_TEST(CardFeedTest)
#include "card_feed_test.moc"
