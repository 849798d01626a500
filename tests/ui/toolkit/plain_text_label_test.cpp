/*
 * Checks that long text is cut to kShownTextLimit and that a label given such text leaves the rest
 * of the window usable. The cutting is tested directly through the free function shownText, then
 * through PlainTextLabel in a real window with a button beneath it. The window tests set the text
 * after the window is exposed and activate the layout before they measure.
 */
#include "support/test_registry.h"
#include "ui/toolkit/plain_text_label.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A label of the given pixel size above a button, in a shown window of the given size.
struct LabelAboveButton {
    QWidget window;
    QVBoxLayout* layout = nullptr;
    PlainTextLabel* label = nullptr;
    QPushButton* button = nullptr;

    LabelAboveButton(QSize size, int pixelSize)
    {
        window.resize(size);
        layout = new QVBoxLayout(&window);
        label = plainTextLabel(&window, pixelSize);
        button = new QPushButton(QStringLiteral("OK"), &window);
        layout->addWidget(label);
        layout->addWidget(button);
        // The stretch takes the spare height, so the button sits right below the label and its
        // position shows how tall the label became.
        layout->addStretch(1);
        window.show();
    }
};

} // namespace

class PlainTextLabelTest : public QObject {
    Q_OBJECT
private slots:
    void shownText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString limit(kShownTextLimit, QLatin1Char('a'));
        // The ellipsis counts towards the limit: one character fewer is kept, and the result is
        // exactly kShownTextLimit long.
        const QString cut = QString(kShownTextLimit - 1, QLatin1Char('a')) + QChar(0x2026);
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("short") << QStringLiteral("找不到製令") << QStringLiteral("找不到製令");
        QTest::newRow("at the limit") << limit << limit;
        QTest::newRow("one over") << limit + QLatin1Char('b') << cut;
        QTest::newRow("five megabytes") << QString(5 * 1024 * 1024, QLatin1Char('a')) << cut;
        // "𠀋" is a surrogate pair; its first half would end the kept part.
        const QString pairAtTheCut = QString(kShownTextLimit - 2, QLatin1Char('a')) + QStringLiteral(u"𠀋") + "bb";
        // Keeping kShownTextLimit - 1 units would end on the pair's first half, so the whole pair
        // goes and the result is one unit shorter than the limit.
        QTest::newRow("no half surrogate pair")
            << pairAtTheCut << QString(kShownTextLimit - 2, QLatin1Char('a')) + QChar(0x2026);
    }
    void shownText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The leading :: is needed because this slot has the same name and would hide the free
        // function.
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
        LabelAboveButton scene(QSize(800, 600), 16);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));

        // Dividing by the word's length keeps each row at about the same total: "word " has 5
        // units and is repeated 1048576 times, "x" 5242880 times.
        scene.label->setText(word.repeated(5 * 1024 * 1024 / word.size()));
        // Applies the pending layout now, so the checks below don't read geometry from before the
        // text was set.
        scene.layout->activate();
        QCoreApplication::processEvents();
        QCOMPARE(scene.label->text().size(), kShownTextLimit);
        // A label asking for too much minimum space could enlarge the window, and the button would
        // then still be inside it; hence the size is checked as well.
        QCOMPARE(scene.window.size(), QSize(800, 600));
        QVERIFY(scene.window.rect().contains(scene.button->geometry()));
    }

    void maximumLinesBoundTheHeight()
    {
        LabelAboveButton scene(QSize(400, 600), 15);
        PlainTextLabel* label = scene.label;
        label->setMaximumLines(3);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        label->setText(QStringLiteral("many words ").repeated(80));
        scene.layout->activate();
        // The text wants more than three lines and gets three; the button stays right below.
        QVERIFY(label->heightForWidth(label->width()) > label->height());
        QCOMPARE(label->height(), label->fontMetrics().lineSpacing() * 3);
        // The 40 px leave room for the layout's margin above the label and its spacing below.
        QVERIFY(scene.button->geometry().top() < label->fontMetrics().lineSpacing() * 3 + 40);
    }
};

TOVRA_TEST(PlainTextLabelTest)

#include "plain_text_label_test.moc"
