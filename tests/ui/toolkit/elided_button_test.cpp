/*
 * Checks that ElidedButton shortens only the text it shows, keeping the full text for its tooltip
 * and for when it widens again.
 */
#include "support/test_registry.h"
#include "ui/toolkit/elided_button.h"

#include <QTest>

class ElidedButtonTest : public QObject {
    Q_OBJECT

private slots:
    void textShortensWithTheWidthAndComesBack()
    {
        const QString full = QStringLiteral("返回系統首頁 and a long tail of words");
        ElidedButton button(full);
        button.resize(1000, 52);
        button.show();
        QCOMPARE(button.text(), full);

        button.resize(90, 52);
        // U+2026 is the single ellipsis character, not three dots.
        QVERIFY(button.text().endsWith(QChar(0x2026)));
        QVERIFY(button.text().size() < full.size());
        QCOMPARE(button.fullText(), full);
        QCOMPARE(button.toolTip(), full);

        button.resize(1000, 52);
        QCOMPARE(button.text(), full);
    }

    // A minimum hint of 0 lets a layout squeeze the button below its text's width.
    void anyWidthIsAcceptable()
    {
        ElidedButton button(QStringLiteral("返回上一頁"));
        QCOMPARE(button.minimumSizeHint().width(), 0);
    }
};

TOVRA_TEST(ElidedButtonTest)

#include "elided_button_test.moc"
