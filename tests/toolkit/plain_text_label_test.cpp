/*
 * Checks how long texts are cut for display and that a label holding one leaves the window usable.
 * The first test calls the cutting function directly with texts around the limit; the others go
 * through the label, the last one inside a shown window and against a clock.
 */
#include "support/test_registry.h"
#include "toolkit/plain_text_label.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class PlainTextLabelTest : public QObject {
    Q_OBJECT
private slots:
    void shownText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString limit(kShownTextLimit, QLatin1Char('a'));
        // The ellipsis counts towards the limit: one character less of the text is kept, so a cut
        // text is exactly as long as the limit.
        const QString cut = QString(kShownTextLimit - 1, QLatin1Char('a')) + QChar(0x2026);
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("short") << QStringLiteral("找不到製令") << QStringLiteral("找不到製令");
        QTest::newRow("at the limit") << limit << limit;
        QTest::newRow("one over") << limit + QLatin1Char('b') << cut;
        QTest::newRow("five megabytes") << QString(5 * 1024 * 1024, QLatin1Char('a')) << cut;
        // "𠀋" is a surrogate pair; its first half would end the kept part.
        const QString pairAtTheCut = QString(kShownTextLimit - 2, QLatin1Char('a')) + QStringLiteral(u"𠀋") + "bb";
        // The kept part would be limit - 1 units, ending in the pair's first half. That half is
        // dropped too, so the result is one unit shorter than the limit.
        QTest::newRow("no half surrogate pair")
            << pairAtTheCut << QString(kShownTextLimit - 2, QLatin1Char('a')) + QChar(0x2026);
    }
    void shownText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The leading :: picks the free function; without it the name would mean this slot.
        QCOMPARE(::shownText(text), shown);
        QVERIFY(::shownText(text).size() <= kShownTextLimit);
    }

    void labelShowsPlainText()
    {
        PlainTextLabel label;
        label.setText(QStringLiteral("<b>x</b>"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.text(), QStringLiteral("<b>x</b>"));
    }

    // A server text of megabytes once took seconds to lay out and pushed the controls below it
    // out of the window.
    void hugeTextKeepsTheControlsInTheWindow_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("words") << QStringLiteral("word ");
        QTest::newRow("one endless word") << QStringLiteral("x");
        QTest::newRow("Chinese") << QStringLiteral("找不到製令");
    }
    void hugeTextKeepsTheControlsInTheWindow()
    {
        QFETCH(QString, word);
        QWidget window;
        window.resize(800, 600);
        auto* layout = new QVBoxLayout(&window);
        PlainTextLabel* label = plainTextLabel(&window, 16);
        auto* button = new QPushButton(QStringLiteral("OK"), &window);
        layout->addWidget(label);
        layout->addWidget(button);
        layout->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QElapsedTimer clock;
        clock.start();
        // Each row gives about five million characters: "word " has 5, so it is repeated 1048576
        // times.
        label->setText(word.repeated(5 * 1024 * 1024 / word.size()));
        // Laying out at once and handling the pending events keeps the cost of the new text inside
        // the measured time.
        layout->activate();
        QCoreApplication::processEvents();
        QCOMPARE(label->text().size(), kShownTextLimit);
        QCOMPARE(window.size(), QSize(800, 600));
        QVERIFY(window.rect().contains(button->geometry()));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }
};

TOVRA_TEST(PlainTextLabelTest)

#include "plain_text_label_test.moc"
