/*
 * The tests feed typed text to two parsers that return a 64-bit number or nothing. Both ignore
 * spaces around the number and refuse empty text, decimals and values too large, which are not
 * clamped. They differ in range: materialQtyFromInput takes only quantities above zero, while
 * integerFromInput also takes zero and negative numbers.
 */
#include "core/jobs/quantity_input.h"
#include "support/test_registry.h"

#include <QTest>

class QuantityInputTest : public QObject {
    Q_OBJECT
private slots:
    void materialQuantities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qlonglong>("qty"); // 0: refused
        QTest::newRow("spaces around") << " 12 " << 12LL;
        QTest::newRow("leading zeros") << "0012" << 12LL;
        // The largest signed 64-bit value, 2^63 - 1, is still accepted; the twenty digits of "too
        // large" are not.
        QTest::newRow("largest") << "9223372036854775807" << 9223372036854775807LL;
        QTest::newRow("zero") << "0" << 0LL;
        QTest::newRow("negative") << "-3" << 0LL;
        QTest::newRow("plus sign") << "+3" << 0LL;
        QTest::newRow("decimal") << "1.5" << 0LL;
        QTest::newRow("empty") << "" << 0LL;
        QTest::newRow("blank") << "   " << 0LL;
        QTest::newRow("space inside") << "1 2" << 0LL;
        QTest::newRow("too large") << "99999999999999999999" << 0LL;
        // Unicode counts these as digits, but only ASCII 0 to 9 are accepted.
        QTest::newRow("full-width digits") << QStringLiteral(u"１２") << 0LL;
    }
    void materialQuantities()
    {
        QFETCH(QString, typed);
        QFETCH(qlonglong, qty);
        const std::optional<long long> parsed = materialQtyFromInput(typed);
        // A refusal is folded into 0, which lets one column serve both outcomes because accepted
        // quantities start at 1.
        QCOMPARE(parsed.value_or(0), qty);
    }

    void integers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qlonglong>("value");
        QTest::newRow("plain") << "30" << true << 30LL;
        QTest::newRow("negative, spaced") << " -3 " << true << -3LL;
        QTest::newRow("zero") << "0" << true << 0LL;
        QTest::newRow("empty") << "" << false << 0LL;
        QTest::newRow("decimal") << "1.5" << false << 0LL;
        QTest::newRow("text") << "abc" << false << 0LL;
        QTest::newRow("too large") << "99999999999999999999" << false << 0LL;
    }
    void integers()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(qlonglong, value);
        const std::optional<long long> parsed = integerFromInput(typed);
        // Checked apart from the value, since zero is valid here: "0" and "abc" both give 0 below
        // and differ only in this.
        QCOMPARE(parsed.has_value(), valid);
        QCOMPARE(parsed.value_or(0), value);
    }
};

TOVRA_TEST(QuantityInputTest)
#include "quantity_input_test.moc"
