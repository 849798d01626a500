#include "support/test_registry.h"
#include "support_ui/solid_colours.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/page_column.h"
#include "ui/toolkit/widget_graveyard.h"

#include <QChildEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A card that counts how often a layout asks its height: the work a layout pass does per card.
class CountedCard : public QWidget {
public:
    static inline int living = 0;
    CountedCard(qsizetype index, long long* asked)
        : _asked(asked)
    {
        setObjectName(QStringLiteral("card%1").arg(index));
        ++living;
    }
    ~CountedCard() override { --living; }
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
    // Filled, and the page laid out to its end and scrolling as far: every counted card's room
    // (40 px and 10 apart), those hidden out of view included. The layout passes that follow the
    // last turn go through thousands of cards: on a slow build of a busy machine they take as
    // long as filling did.
    bool waitLaidOut()
    {
        return waitFilled()
            && QTest::qWaitFor(
                   [this] {
                       const qsizetype count = feed->builtCount();
                       QWidget* page = scroll.widget();
                       return feed->height() == int(count * 50 - 10)
                           && page->height() == page->heightForWidth(scroll.viewport()->width());
                   },
                   60000);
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

// Holds every turn that opens a group of the feed past its time before its first card, as a
// loaded machine can: the group is opened ahead of the turn's cards.
class HeldUpGroups : public QObject {
public:
    explicit HeldUpGroups(CardFeed* feed) { feed->installEventFilter(this); }
    int held() const { return _held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
            QThread::msleep(CardFeed::kTurnBudgetMs + 2);
            ++_held;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int _held = 0;
};

// The most cards one turn of the event loop added after those built so far.
class LaterTurns {
public:
    explicit LaterTurns(const CardFeed* feed)
        : _feed(feed)
        , _seen(feed->builtCount())
    {
        _sampler.setInterval(0);
        QObject::connect(&_sampler, &QTimer::timeout, [this] {
            _most = std::max(_most, _feed->builtCount() - _seen);
            _seen = _feed->builtCount();
        });
        _sampler.start();
    }
    qsizetype most() const { return _most; }

private:
    const CardFeed* _feed;
    qsizetype _seen;
    qsizetype _most = 0;
    QTimer _sampler;
};

// A screen of the navigator whose feed is in a scroll area.
QWidget* feedPage(CardFeed* feed, QLineEdit* field)
{
    auto* page = new QWidget;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->addWidget(field);
    layout->addWidget(feed);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(new PageColumn(column, QMargins(16, 16, 16, 16)));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(scroll);
    return page;
}

const QColor kSolidCardColour(30, 90, 200);

// A card 40 px high painted in one colour, with a height for its width or a height of its own
// (as cards whose texts all stay on one line have).
class SolidCard : public QWidget {
public:
    explicit SolidCard(bool heightForWidth)
        : _heightForWidth(heightForWidth)
    {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, kSolidCardColour);
        setPalette(colours);
        setAutoFillBackground(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    bool hasHeightForWidth() const override { return _heightForWidth; }
    int heightForWidth(int) const override { return 40; }
    QSize sizeHint() const override { return {200, 40}; }

private:
    bool _heightForWidth;
};

// When the list's reply comes, and what the user does after it.
enum class FeedMoment {
    beforeFirstShow,
    whileShown,
    underAnotherScreen,
    rebuiltUnderAnotherScreen,
    rebuiltAtSameLength,
    scrolledToTheEnd,
    windowGrown,
};

// A window with a navigator whose second screen is a feed of solid cards (40 px, 10 apart)
// below a field.
struct FeedWindow {
    QWidget window;
    Navigator* navigator = new Navigator;
    CardFeed* feed = new CardFeed(10);
    QWidget* page = feedPage(feed, new QLineEdit);
    QScrollArea* scroll = page->findChild<QScrollArea*>();

    explicit FeedWindow(QSize size)
    {
        Navigator::setAnimationsEnabled(false);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator);
        navigator->setRoot(new QWidget);
        window.resize(size);
        window.show();
    }
    void fill(qsizetype count, bool heightForWidth)
    {
        feed->setCards(count, [heightForWidth](qsizetype) { return new SolidCard(heightForWidth); });
    }
    bool waitFilled() const
    {
        return QTest::qWaitFor([this] { return !feed->filling(); }, 60000);
    }
    // Filled, the feed as long as its cards and the page as long as its content at the view's
    // width (with the scroll bar that needs): the page has been laid out. The layout passes
    // after a long list's last turn may take as long as filling did on a slow build of a busy
    // machine, as FeedScreen's do.
    bool waitLaidOut() const
    {
        return waitFilled() && QTest::qWaitFor([this] { return laidOutState().isEmpty(); }, 60000);
    }
    // What is not yet laid out, empty when all is.
    QString laidOutState() const
    {
        const QWidget* column = scroll->widget();
        const int columnHeight = column->heightForWidth(scroll->viewport()->width());
        if (feed->height() != int(feed->count() * 50 - 10) || column->height() != columnHeight) {
            return QStringLiteral("feed %1 high for %2 cards, page %3 high for %4")
                .arg(feed->height())
                .arg(feed->count())
                .arg(column->height())
                .arg(columnHeight);
        }
        return {};
    }
    // What is wrong with the cards the view should show, empty when nothing: each one that lies
    // in the view (by its place in the list) is shown, where it belongs, and drawn.
    QString undrawnCardInView()
    {
        if (feed->filling()) {
            return QStringLiteral("still filling");
        }
        const QWidget* viewport = scroll->viewport();
        const QRect view = viewport->rect();
        const int feedTop = feed->mapTo(viewport, QPoint()).y();
        const QImage drawn = window.grab().toImage();
        int inView = 0;
        for (qsizetype index = 0; index < feed->count(); ++index) {
            const QRect place(feed->mapTo(viewport, QPoint()).x(), feedTop + int(index) * 50, feed->width(), 40);
            if (!place.intersects(view)) {
                continue;
            }
            ++inView;
            const QWidget* card = feed->card(index);
            const QRect cardPlace(card->mapTo(viewport, QPoint()), card->size());
            if (!card->isVisible() || card->visibleRegion().isEmpty()) {
                return QStringLiteral("card %1 is not shown").arg(index);
            }
            if (cardPlace != place || place.left() < view.left() || place.right() > view.right()) {
                return QStringLiteral("card %1 stands at %2,%3 %4x%5")
                    .arg(index)
                    .arg(cardPlace.x())
                    .arg(cardPlace.y())
                    .arg(cardPlace.width())
                    .arg(cardPlace.height());
            }
            const QRect seen = place.intersected(view);
            const QPoint centre = viewport->mapTo(&window, seen.center());
            if (!nearColour(drawn.pixelColor(centre), kSolidCardColour)) {
                return QStringLiteral("card %1 is not drawn").arg(index);
            }
        }
        return inView > 0 ? QString() : QStringLiteral("no card lies in the view");
    }
};

} // namespace

Q_DECLARE_METATYPE(FeedMoment)

class CardFeedTest : public QObject {
    Q_OBJECT
private slots:
    // Every card that lies in the view is drawn, whenever the list came and whatever the user
    // did after it; in a long list (groups of 8 cards here) too.
    void theCardsInTheViewAreDrawn_data()
    {
        QTest::addColumn<FeedMoment>("moment");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("heightForWidth");
        QTest::addColumn<int>("cardsPerTurn");
        const int oneGroup = CardFeed::kCardsPerTurn;
        QTest::newRow("few cards of their own height, before the first show")
            << FeedMoment::beforeFirstShow << 3 << false << oneGroup;
        QTest::newRow("few cards of their own height, in the shown page")
            << FeedMoment::whileShown << 6 << false << oneGroup;
        QTest::newRow("few cards, under another screen and returned to")
            << FeedMoment::underAnotherScreen << 2 << true << oneGroup;
        QTest::newRow("two screenfuls rebuilt at the same length")
            << FeedMoment::rebuiltAtSameLength << 20 << true << oneGroup;
        QTest::newRow("long, before the first show") << FeedMoment::beforeFirstShow << 300 << true << 1;
        QTest::newRow("long, under another screen and returned to")
            << FeedMoment::underAnotherScreen << 300 << false << 1;
        QTest::newRow("long, rebuilt under another screen where it was scrolled to")
            << FeedMoment::rebuiltUnderAnotherScreen << 300 << true << 1;
        QTest::newRow("long, rebuilt at the same length") << FeedMoment::rebuiltAtSameLength << 300 << true << 1;
        QTest::newRow("long, scrolled to the end") << FeedMoment::scrolledToTheEnd << 300 << true << 1;
        QTest::newRow("long, in a window grown taller") << FeedMoment::windowGrown << 300 << true << 1;
    }
    void theCardsInTheViewAreDrawn()
    {
        QFETCH(FeedMoment, moment);
        QFETCH(int, count);
        QFETCH(bool, heightForWidth);
        QFETCH(int, cardsPerTurn);
        // Small enough that a list of one turn (24 cards) is more than two screenfuls.
        FeedWindow screen(QSize(600, 400));
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        screen.feed->setCardsPerTurn(cardsPerTurn);
        switch (moment) {
        case FeedMoment::beforeFirstShow:
            screen.fill(count, heightForWidth);
            QVERIFY(screen.waitFilled());
            screen.navigator->pushDetached(screen.page);
            break;
        case FeedMoment::whileShown:
            screen.navigator->pushDetached(screen.page);
            screen.fill(count, heightForWidth);
            break;
        case FeedMoment::underAnotherScreen:
            screen.navigator->pushDetached(screen.page);
            QCoreApplication::processEvents();
            screen.navigator->pushDetached(new QWidget);
            screen.fill(count, heightForWidth);
            QVERIFY(screen.waitFilled());
            screen.navigator->pop();
            break;
        case FeedMoment::rebuiltUnderAnotherScreen: {
            screen.navigator->pushDetached(screen.page);
            screen.fill(count, heightForWidth);
            QVERIFY2(screen.waitLaidOut(), qPrintable(screen.laidOutState()));
            QScrollBar* bar = screen.scroll->verticalScrollBar();
            bar->setValue(bar->maximum() / 2);
            const int scrolledTo = bar->value();
            screen.navigator->pushDetached(new QWidget);
            // As a refresh under a pushed screen builds its list anew and comes back to its place.
            screen.fill(count, heightForWidth);
            restoreScrollAsFilled(screen.scroll, scrolledTo, screen.feed);
            QVERIFY(screen.waitFilled());
            screen.navigator->pop();
            QCOMPARE(bar->value(), scrolledTo);
            break;
        }
        case FeedMoment::rebuiltAtSameLength:
            screen.navigator->pushDetached(screen.page);
            screen.fill(count, heightForWidth);
            QVERIFY2(screen.waitLaidOut(), qPrintable(screen.laidOutState()));
            screen.fill(count, heightForWidth);
            break;
        case FeedMoment::scrolledToTheEnd:
            screen.navigator->pushDetached(screen.page);
            screen.fill(count, heightForWidth);
            QVERIFY2(screen.waitLaidOut(), qPrintable(screen.laidOutState()));
            screen.scroll->verticalScrollBar()->setValue(screen.scroll->verticalScrollBar()->maximum());
            break;
        case FeedMoment::windowGrown:
            screen.navigator->pushDetached(screen.page);
            screen.fill(count, heightForWidth);
            QVERIFY2(screen.waitLaidOut(), qPrintable(screen.laidOutState()));
            screen.window.resize(600, 1200);
            break;
        }
        QTRY_VERIFY2(screen.undrawnCardInView().isEmpty(), qPrintable(screen.undrawnCardInView()));
        if (moment == FeedMoment::scrolledToTheEnd) {
            QVERIFY(screen.feed->card(count - 1)->isVisible());
        }
    }

    // The first turn's cards come at once, the rest at most cardsPerTurn() a turn, in order.
    void buildsAScreenfulPerTurnInOrder()
    {
        FeedScreen screen;
        screen.feed->setCards(100, screen.counted());
        QCOMPARE(screen.feed->builtCount(), qsizetype(CardFeed::kCardsPerTurn));
        const LaterTurns later(screen.feed);
        QVERIFY(screen.waitFilled());
        const qsizetype mostPerTurn = later.most();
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

    // After the first screenful a turn ends at its time: costly cards come a few a turn.
    void aTurnEndsAtItsTime()
    {
        FeedScreen screen;
        screen.feed->setCards(100, [](qsizetype) {
            QThread::msleep(3);
            return new QWidget;
        });
        QCOMPARE(screen.feed->builtCount(), qsizetype(CardFeed::kCardsPerTurn));
        const LaterTurns later(screen.feed);
        QVERIFY(screen.waitFilled());
        const qsizetype mostPerTurn = later.most();
        // 8 ms of 3 ms cards: the card that passes the time and the ones before it.
        QVERIFY2(mostPerTurn >= 1 && mostPerTurn <= CardFeed::kTurnBudgetMs / 3 + 1,
                 qPrintable(QString::number(mostPerTurn)));
    }

    // A turn held up before its first card still builds one: an empty turn left a block of no
    // cards, a gap that moved every card after it.
    void aTurnHeldUpBeforeItsFirstCardBuildsOne()
    {
        FeedScreen screen;
        screen.feed->setCards(1000, screen.counted());
        const HeldUpGroups holdUp(screen.feed);
        QVERIFY(screen.waitFilled());
        QVERIFY(holdUp.held() > 0);
        for (const QWidget* block : screen.feed->findChildren<QWidget*>(QStringLiteral("cardFeedBlock"))) {
            QVERIFY(!block->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
        }
        QVERIFY(screen.waitLaidOut());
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
        // Out of sight at once, deleted by the next turns.
        QVERIFY(dropped && !dropped->isVisible());
        QTRY_VERIFY(!dropped);
        QTRY_VERIFY(!replaced);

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
        QTest::qWait(20); // the old builder is not asked again
        QCOMPARE(oldBuilt, CardFeed::kCardsPerTurn);
        QCOMPARE(screen.feed->builtCount(), qsizetype(3));
        screen.feed->clear();
        QCOMPARE(screen.feed->builtCount(), qsizetype(0));
        QVERIFY(!screen.feed->filling());
    }

    // Only the cards near the view are shown; scrolled to, the others show, and the page is as
    // long as every card all along.
    void showsTheCardsNearTheView()
    {
        FeedScreen screen;
        screen.feed->setCards(3000, screen.counted());
        QVERIFY(screen.waitLaidOut());
        const auto shownCards = [&] {
            return std::count_if(screen.feed->cards().begin(), screen.feed->cards().end(),
                                 [](const QWidget* card) { return card->isVisible(); });
        };
        // Three views of 600 px (one on either side) of 50 px rows, and a group at either end.
        const qsizetype nearView = 3 * 600 / 50 + 2 * CardFeed::kBlocksPerGroup * CardFeed::kCardsPerTurn;
        QVERIFY2(shownCards() > 0 && shownCards() <= nearView, qPrintable(QString::number(shownCards())));
        QVERIFY(screen.feed->card(0)->isVisible());
        QVERIFY(!screen.feed->card(2999)->isVisible());

        QScrollBar* bar = screen.scroll.verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(screen.feed->card(2999)->isVisible());
        const auto lastInView = [&] { return screen.feed->card(2999)->mapTo(screen.scroll.viewport(), QPoint()).y(); };
        QTRY_VERIFY2(lastInView() > 0 && lastInView() + 40 <= screen.scroll.viewport()->height(),
                     qPrintable(QString::number(lastInView())));
        QVERIFY(!screen.feed->card(0)->isVisible());
        QVERIFY(shownCards() <= nearView);
    }

    // A field that holds the focus stays shown however far the list is scrolled, once the page
    // is laid out (scrolled before, the bar does not reach the far groups).
    void theFocusStaysShown()
    {
        FeedScreen screen;
        screen.feed->setCards(2000, [](qsizetype index) {
            auto* field = new QLineEdit;
            field->setObjectName(QStringLiteral("field%1").arg(index));
            field->setFixedHeight(40);
            return field;
        });
        QVERIFY(screen.waitLaidOut());
        QWidget* first = screen.feed->card(0);
        first->setFocus();
        QVERIFY(first->hasFocus());
        QScrollBar* bar = screen.scroll.verticalScrollBar();
        bar->setValue(bar->maximum());
        // The far end is shown and the middle hidden: the groups were chosen after the scroll.
        QTRY_VERIFY(screen.feed->card(1999)->isVisible() && !screen.feed->card(1000)->isVisible());
        QVERIFY(first->isVisible());
        QVERIFY(first->hasFocus());
    }

    // Leaving a long list hands its cards to the next turns: the window answers meanwhile.
    void leavingALongListHoldsNothing()
    {
        FeedScreen screen;
        screen.feed->setCards(3000, screen.counted());
        QVERIFY(screen.waitLaidOut());
        QLineEdit field;
        field.show();
        field.setFocus();
        QCOMPARE(CountedCard::living, 3000);
        // The page goes, its window stays.
        delete screen.scroll.widget();
        QVERIFY2(CountedCard::living > 0, "every card deleted with the page");
        QCoreApplication::postEvent(&field,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        int livingWhenTyped = -1;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (livingWhenTyped < 0 && field.text() == QStringLiteral("a")) {
                    livingWhenTyped = CountedCard::living;
                }
                return CountedCard::living == 0;
            },
            60000));
        QVERIFY2(livingWhenTyped > 0, qPrintable(QString::number(livingWhenTyped)));
    }

    // A screen that leaves hands its cards over before it is hidden and deleted, and its focus
    // goes first; the screen below keeps its own.
    void aLeavingScreenReleasesItsCards()
    {
        Navigator::setAnimationsEnabled(false);
        QWidget window;
        window.resize(800, 600);
        auto* navigator = new Navigator(&window);
        navigator->resize(800, 600);
        long long asked = 0;
        auto* below = new CardFeed(10);
        navigator->setRoot(feedPage(below, new QLineEdit));
        below->setCards(30, [&asked](qsizetype index) { return new CountedCard(index, &asked); });
        window.show();
        auto* leaving = new CardFeed(10);
        auto* field = new QLineEdit;
        navigator->pushDetached(feedPage(leaving, field));
        leaving->setCards(3000, [&asked](qsizetype index) { return new CountedCard(index, &asked); });
        QVERIFY(QTest::qWaitFor([&] { return !leaving->filling() && !below->filling(); }, 60000));
        field->setFocus();
        QPointer<QWidget> leavingPage = navigator->topPage();

        navigator->pop();
        QVERIFY(leavingPage);
        QCOMPARE(leaving->builtCount(), qsizetype(0));
        QVERIFY(!field->hasFocus());
        QCOMPARE(below->builtCount(), qsizetype(30));
        QTRY_VERIFY(!leavingPage);
        QTRY_COMPARE(CountedCard::living, 30);
    }

    // A window that closes with cards still to delete takes them along at once.
    void aClosingWindowTakesWhatWaits()
    {
        auto window = std::make_unique<QWidget>();
        auto* card = new QLabel(QStringLiteral("card"), window.get());
        const QPointer<QLabel> buried(card);
        WidgetGraveyard* graveyard = WidgetGraveyard::of(card);
        QCOMPARE(graveyard->parentWidget(), window.get());
        graveyard->bury(card);
        QVERIFY(graveyard->waiting());
        window.reset();
        QVERIFY(!buried);
        QTest::qWait(0); // a later turn finds nothing left to delete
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
