/*
 * Checks how outsource items read from JSON are grouped, sorted and summarised as text, and how
 * vendors and statuses are shown. Items with the same process code, process name and vendor form
 * one group, while the sort looks at name and vendor only. Group lines are then built from a
 * group's items, with a cap on how many are listed. Apart from the texts held by AppText, which
 * one test clears first, the tests work on values they build themselves.
 */
#include "core/l10n/app_text.h"
#include "core/net/json_read.h"
#include "core/outsource/outsource_order_groups.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Control number, drawing number and quantity follow from the id, so item(2) prints as C2, D2 and
// 20 PCS. Code, name and vendor are left to the caller because they decide the grouping.
OutsourceOrderItem item(long long id, const char* code, const QString& name, const QString& vendor)
{
    OutsourceOrderItem one;
    one.id = id;
    one.controlNo = QStringLiteral("C%1").arg(id);
    one.drawingNo = QStringLiteral("D%1").arg(id);
    one.processCode = QString::fromLatin1(code);
    one.processName = name;
    one.vendorName = vendor;
    one.quantity = id * 10;
    return one;
}

// Shows which items landed in a group and in what order, so a test can compare both at once.
QList<long long> idsOf(const OutsourceOrderGroup& group)
{
    QList<long long> ids;
    for (const OutsourceOrderItem& one : group.items) {
        ids.append(one.id);
    }
    return ids;
}

} // namespace

class OutsourceOrderGroupsTest : public QObject {
    Q_OBJECT
private slots:
    // Every integer of an item set to 2^63 and beyond: the quantity shows huge, never "0 PCS".
    void hugeQuantitiesNeverShowAsZero_data()
    {
        QTest::addColumn<QByteArray>("number");
        // One more than a signed 64-bit integer can hold, so this row is the first value that has
        // to be capped.
        QTest::newRow("2^63") << QByteArray("9223372036854775808");
        // Keeping only the low 64 bits of this number would give exactly 0, the result the test
        // rules out.
        QTest::newRow("2^64") << QByteArray("18446744073709551616");
        QTest::newRow("far beyond") << QByteArray("123456789012345678901234567890");
        // The quotes are part of the JSON, so the number arrives as a string and must be capped in
        // the same way.
        QTest::newRow("as text") << QByteArray(R"("99999999999999999999")");
    }
    void hugeQuantitiesNeverShowAsZero()
    {
        QFETCH(QByteArray, number);
        // The digits are spliced into the reply as raw text, since no built-in integer type could
        // carry the longest row. The id receives the same number, so an oversized id must not
        // disturb the reading of the quantities.
        const QByteArray reply = R"({"id":)" + number + R"(,"control_no":"C1","drawing_no":"D1","quantity":)" + number
            + R"(,"source_quantity":)" + number + "}";
        const OutsourceOrderItem item = OutsourceOrderItem::fromJson(*parseJsonObject(reply));
        // The largest signed 64-bit value: numbers too big to hold stop here instead of wrapping.
        QCOMPARE(item.quantity, 9223372036854775807LL);
        QCOMPARE(item.sourceQuantity, 9223372036854775807LL);
        const OutsourceOrderGroup group{QStringLiteral("g"), {item}};
        QCOMPARE(outsourceGroupLines(group), QStringList(QStringLiteral(u"C1　D1　9223372036854775807 PCS")));
    }

    // Six items give five groups. Items 1 and 3 join although 2 stands between them, because 2 has
    // another code. The blank in front of B puts 6 in a group of its own, and an empty vendor
    // still makes a valid group.
    void itemsGroupByCodeNameAndVendorSortedByNameAndVendor()
    {
        const QString plating = QStringLiteral(u"電鍍");
        const QString grinding = QStringLiteral(u"研磨");
        const std::vector<OutsourceOrderGroup> groups = outsourceOrderGroups({
            item(1, "C30", plating, QStringLiteral("B")),
            item(2, "C31", plating, QStringLiteral("B")), // same title, other code
            item(3, "C30", plating, QStringLiteral("B")), item(4, "C20", grinding, QString()),
            item(5, "C30", plating, QStringLiteral("A")),
            item(6, "C30", plating, QStringLiteral(" B")), // vendors are not trimmed for the key
        });
        QCOMPARE(groups.size(), std::size_t(5));
        // "研磨|" < "電鍍| B" < "電鍍|A" < "電鍍|B" (twice, in order of first occurrence).
        QCOMPARE(idsOf(groups[0]), QList<long long>({4}));
        QCOMPARE(idsOf(groups[1]), QList<long long>({6}));
        QCOMPARE(idsOf(groups[2]), QList<long long>({5}));
        // This group and the next tie on name and vendor, so the one whose first item came earlier
        // leads: C30 starts at item 1, C31 at item 2. An unstable sort could swap them.
        QCOMPARE(idsOf(groups[3]), QList<long long>({1, 3}));
        QCOMPARE(idsOf(groups[4]), QList<long long>({2}));
        // The key joins code, name and vendor with bars. The code is what keeps this group apart
        // from the next one.
        QCOMPARE(groups[3].key, QStringLiteral(u"C30|電鍍|B"));
    }

    // At most three items are listed, followed by a line with the number left out: five items give
    // three lines and a 2. Exactly three items add no such line, so a count of 0 is not shown. The
    // gaps inside a line are full-width spaces, which must match exactly.
    void groupLinesListThreeAndCountTheRest_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("three") << 3
                               << QStringList({QStringLiteral(u"C1　D1　10 PCS"), QStringLiteral(u"C2　D2　20 PCS"),
                                               QStringLiteral(u"C3　D3　30 PCS")});
        QTest::newRow("five") << 5
                              << QStringList({QStringLiteral(u"C1　D1　10 PCS"), QStringLiteral(u"C2　D2　20 PCS"),
                                              QStringLiteral(u"C3　D3　30 PCS"), QStringLiteral(u"＋ 2")});
    }
    void groupLinesListThreeAndCountTheRest()
    {
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        OutsourceOrderGroup group;
        for (int i = 1; i <= count; ++i) {
            group.items.push_back(item(i, "C30", QStringLiteral("P"), QStringLiteral("V")));
        }
        QCOMPARE(outsourceGroupLines(group), lines);
    }

    void blankVendorsShowAsUnassigned()
    {
        // AppText is cleared through a static call, so the placeholder is compared without texts
        // that may have been loaded before.
        AppText::clear();
        QCOMPARE(outsourceVendorText(QStringLiteral("  ")), QStringLiteral(u"尚未指定廠商"));
        // A vendor with visible characters comes back unchanged, blanks included; trimming only
        // decides whether it counts as blank.
        QCOMPARE(outsourceVendorText(QStringLiteral(" V ")), QStringLiteral(" V "));
    }

    // Two statuses have keys of their own. Anything else, including an empty or unknown word,
    // falls back to the pending label, so a new status would show as pending until it is mapped.
    void statusesMapToTheirKeys_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("key");
        QTest::newRow("awaiting return") << "awaiting_return"
                                         << "outsource_order_waiting_return";
        QTest::newRow("completed") << "completed"
                                   << "outsource_order_completed";
        QTest::newRow("other word") << "foo"
                                    << "outsource_order_label_pending";
        QTest::newRow("empty") << ""
                               << "outsource_order_label_pending";
    }
    void statusesMapToTheirKeys()
    {
        QFETCH(QString, status);
        QFETCH(QString, key);
        QCOMPARE(QString::fromLatin1(outsourceHistoryStatusKey(status)), key);
    }
};

// As this class is also defined in a .cpp file, its moc output is included after it; without that
// include the Q_OBJECT members would have no definitions.
TOVRA_TEST(OutsourceOrderGroupsTest)
#include "outsource_order_groups_test.moc"
