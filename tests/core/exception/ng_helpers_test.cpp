/*
 * Checks two small helpers: the totals of NG records per reason, and the reading of a typed NG
 * quantity. Grouping rows hold the records as JSON text, which the slot parses, groups into
 * "name=total" lines and, when a stage is given, sums as well. Input rows give a text with the
 * kind and the value expected of it. The two parts share nothing but the class that runs them.
 */
#include "core/exception/ng_quantity_input.h"
#include "core/exception/ng_reason_totals.h"
#include "support/test_registry.h"

#include <QTest>

// Lets the enum be a column of its own type, so a row names the kind directly instead of an int.
Q_DECLARE_METATYPE(NgQtyInputKind)

namespace {

// Expects a JSON array; iterating over an object would give its values, and malformed text makes
// the parse throw.
std::vector<Json> recordsOf(const char* json)
{
    std::vector<Json> records;
    for (const Json& record : Json::parse(json)) {
        records.push_back(record);
    }
    return records;
}

// "name=total" per reason, in the order of the grouping.
QStringList linesOf(const NgReasonTotals& totals)
{
    // The order of the totals is kept, since the rows also check that reasons appear in the order
    // they were first met.
    QStringList lines;
    for (const auto& [name, total] : totals) {
        lines << name + QLatin1Char('=') + QString::number(total);
    }
    return lines;
}

// For stage 1 the first, second and last records count: 2 + 3 = 5 for one reason, and 0 for the
// other, whose quantity "x" is unreadable but whose name is still listed. The stage 1.0 is a
// floating-point number and does not match.
const char* kMixedRecords = R"([
    {"stage_no":1,"option_name":"刮傷","quantity":2},
    {"stage_no":"1","option_name":"毛邊","quantity":"x"},
    {"stage_no":1.0,"option_name":"刮傷","quantity":5},
    {"stage_no":1,"option_name":"刮傷","quantity":3}])";

} // namespace

class NgHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void grouping_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<int>("stage"); // -1: no stage
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qlonglong>("stageTotal");
        QTest::newRow("numeric text stage counts, 1.0 and unreadable quantity do not")
            << QByteArray(kMixedRecords) << 1 << QStringList{"刮傷=5", "毛邊=0"} << 5LL;
        // Without a stage the 1.0 record counts too: 2 + 5 + 3 = 10. The last column is not
        // compared in this row.
        QTest::newRow("no stage takes every record")
            << QByteArray(kMixedRecords) << -1 << QStringList{"刮傷=10", "毛邊=0"} << 0LL;
        QTest::newRow("empty list") << QByteArray("[]") << 1 << QStringList{} << 0LL;
        // Records without a reason name are left out of the stage sum as well as the lines, so 4
        // and 3 give a total of 0.
        QTest::newRow("names only empty or missing")
            << QByteArray(R"([{"stage_no":2,"option_name":"","quantity":4},{"stage_no":2,"quantity":3}])") << 2
            << QStringList{} << 0LL;
        // The trailing blank makes "毛邊 " a reason apart from "毛邊". Negative quantities are added
        // as they stand: 1 - 2 + 4 = 3, without the record that has no stage.
        QTest::newRow("missing stage never matches; names kept exact, first-met order")
            << QByteArray(R"([{"option_name":"x","quantity":1},{"stage_no":3,"option_name":"毛邊 ","quantity":1},
                {"stage_no":3,"option_name":"刮傷","quantity":-2},{"stage_no":3,"option_name":"毛邊","quantity":4}])")
            << 3 << QStringList{"毛邊 =1", "刮傷=-2", "毛邊=4"} << 3LL;
        // Both levels are limited: the maximum plus 5 stays at the maximum within reason a, and
        // adding the 9 of reason b leaves the stage total there too.
        QTest::newRow("totals stop at the 64-bit limit")
            << QByteArray(R"([{"stage_no":1,"option_name":"a","quantity":9223372036854775807},
                {"stage_no":1,"option_name":"a","quantity":5},{"stage_no":1,"option_name":"b","quantity":9}])")
            << 1 << QStringList{"a=9223372036854775807", "b=9"} << 9223372036854775807LL;
    }
    void grouping()
    {
        QFETCH(QByteArray, records);
        QFETCH(int, stage);
        QFETCH(QStringList, lines);
        QFETCH(qlonglong, stageTotal);
        const std::vector<Json> list = recordsOf(records.constData());
        // A negative stage in the row stands for no stage, which the grouping takes as an empty
        // optional.
        const std::optional<long long> given = stage < 0 ? std::nullopt : std::optional<long long>(stage);
        QCOMPARE(linesOf(groupNgReasons(list, given)), lines);
        // sumNgQty takes a stage number and not an optional, so it is only called when the row
        // gives one.
        if (given) {
            QCOMPARE(sumNgQty(list, *given), stageTotal);
        }
    }

    void quantityInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NgQtyInputKind>("kind");
        QTest::addColumn<qlonglong>("value");
        QTest::newRow("nothing") << "" << NgQtyInputKind::empty << 0LL;
        // The ideographic space and the tab count as blank, so the text is empty and not invalid.
        QTest::newRow("blank and ideographic space") << QStringLiteral(u"　 \t") << NgQtyInputKind::empty << 0LL;
        QTest::newRow("spaces and leading zeros") << " 007 " << NgQtyInputKind::ok << 7LL;
        QTest::newRow("ideographic spaces around") << QStringLiteral(u"　12　") << NgQtyInputKind::ok << 12LL;
        QTest::newRow("plus sign") << "+3" << NgQtyInputKind::ok << 3LL;
        QTest::newRow("largest") << "9223372036854775807" << NgQtyInputKind::ok << 9223372036854775807LL;
        // Zero in any spelling is a kind of its own, cancel, kept apart from both an empty text
        // and an invalid one.
        QTest::newRow("zero") << "0" << NgQtyInputKind::cancel << 0LL;
        QTest::newRow("minus zero") << "-0" << NgQtyInputKind::cancel << 0LL;
        QTest::newRow("zeros") << "000" << NgQtyInputKind::cancel << 0LL;
        // For kinds other than ok the value is expected to be 0, so callers must look at the kind
        // first.
        QTest::newRow("negative") << "-2" << NgQtyInputKind::invalid << 0LL;
        QTest::newRow("fraction") << "1.5" << NgQtyInputKind::invalid << 0LL;
        QTest::newRow("letters") << "3a" << NgQtyInputKind::invalid << 0LL;
        QTest::newRow("two numbers") << "1 2" << NgQtyInputKind::invalid << 0LL;
        QTest::newRow("two signs") << "+-3" << NgQtyInputKind::invalid << 0LL;
        // A number too large for 64 bits is refused; unlike the totals above, typed input is not
        // held at the maximum.
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << NgQtyInputKind::invalid << 0LL;
    }
    void quantityInput()
    {
        QFETCH(QString, text);
        QFETCH(NgQtyInputKind, kind);
        QFETCH(qlonglong, value);
        const NgQtyInputResult result = parseNgQuantityInput(text);
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.value, value);
    }
};

TOVRA_TEST(NgHelpersTest)
#include "ng_helpers_test.moc"
