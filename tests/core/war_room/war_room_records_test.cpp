/*
 * Checks how the replies of the war room are turned into records, above all that odd input never
 * makes the reading fail. warRoomAsInt is tested by itself first, then through
 * WarRoomDashboard::fromJson with huge numbers, and then the dashboard and the machine detail are
 * read from replies that mix good, mistyped and missing values. A value of the wrong type becomes
 * a default, and a list entry that is no object is skipped. Numbers beyond 64 bits stop at the
 * nearest limit.
 */
#include "core/war_room/war_room_records.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

Json parsed(const char* text)
{
    return Json::parse(text);
}

} // namespace

class WarRoomRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Numbers and texts follow one rule: the value's text, less the blanks around it, must be a
    // whole integer with an optional sign. Whatever does not fit that gives 0.
    void integersReadFromTheirText_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<long long>("expected");
        QTest::newRow("integer") << QByteArray("42") << 42LL;
        QTest::newRow("negative") << QByteArray("-30") << -30LL;
        QTest::newRow("numeric text") << QByteArray(R"(" 17 ")") << 17LL;
        QTest::newRow("plus sign") << QByteArray(R"("+5")") << 5LL;
        QTest::newRow("null") << QByteArray("null") << 0LL;
        QTest::newRow("fraction") << QByteArray("12.5") << 0LL;
        // Even 12.0 gives 0: its text holds a decimal point, and nothing is rounded or cut off.
        QTest::newRow("whole decimal") << QByteArray("12.0") << 0LL;
        QTest::newRow("word") << QByteArray(R"("abc")") << 0LL;
        QTest::newRow("empty text") << QByteArray(R"("")") << 0LL;
        QTest::newRow("flag") << QByteArray("true") << 0LL;
        QTest::newRow("beyond 64 bits saturates") << QByteArray(R"("99999999999999999999")") << 9223372036854775807LL;
        // One more than the largest long long. It must stop at the limit and neither wrap to a
        // negative number nor count as unreadable.
        QTest::newRow("2^63 saturates") << QByteArray("9223372036854775808") << 9223372036854775807LL;
        // The least long long is written as a subtraction because 9223372036854775808 does not fit
        // a long long, so it cannot be negated as a literal.
        QTest::newRow("below -2^63 saturates")
            << QByteArray(R"("-9223372036854775809")") << (-9223372036854775807LL - 1);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << 9223372036854775807LL;
        // Leading digits are not enough: with a tail behind them the whole text is rejected,
        // giving 0 and not 12.
        QTest::newRow("digits and a tail") << QByteArray(R"("12abc")") << 0LL;
    }
    void integersReadFromTheirText()
    {
        QFETCH(QByteArray, value);
        QFETCH(long long, expected);
        QCOMPARE(warRoomAsInt(Json::parse(value.toStdString())), expected);
    }

    // Every integer of the board set to 2^63 and beyond: the tiles and counts saturate, never 0.
    void hugeNumbersNeverReadAsZero_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::newRow("2^63") << QByteArray("9223372036854775808");
        QTest::newRow("2^64") << QByteArray("18446744073709551616");
        QTest::newRow("far beyond") << QByteArray("123456789012345678901234567890");
        // The quotes belong to the value, so the number is put into the reply as a JSON text and
        // goes through the same saturation.
        QTest::newRow("as text") << QByteArray(R"("99999999999999999999")");
    }
    void hugeNumbersNeverReadAsZero()
    {
        QFETCH(QByteArray, number);
        // The capital N is the placeholder and is replaced wherever it occurs. Keys and codes in
        // this text must therefore stay free of a capital N, or the replacement would change them
        // too.
        QByteArray reply = R"({"summary":{"production":N,"setup":N,"abnormal":N,"fault":N,"awaiting_resume":N,"idle":N},
            "machines":[{"machine_code":"L-1","sort_order":N,"elapsed_seconds":N}],
            "today_abnormal_count":N,"today_abnormal_seconds":N})";
        reply.replace("N", number);
        // The result of parseJsonObject is dereferenced unchecked, so a number row must leave the
        // reply a valid JSON object.
        const WarRoomDashboard dashboard = WarRoomDashboard::fromJson(*parseJsonObject(reply));
        constexpr long long largest = 9223372036854775807LL;
        QVERIFY(dashboard.summary == (WarRoomSummary{largest, largest, largest, largest, largest, largest}));
        QCOMPARE(dashboard.machines.size(), std::size_t(1));
        QCOMPARE(dashboard.machines[0].sortOrder, largest);
        QCOMPARE(dashboard.machines[0].elapsedSeconds, largest);
        QCOMPARE(dashboard.todayAbnormalCount, largest);
        QCOMPARE(dashboard.todayAbnormalSeconds, largest);
    }

    void dashboardReadsLeniently()
    {
        // The list mixes three objects with a number, a text and a null, and the summary mixes a
        // numeric text, a fraction and an integer, with other counts missing.
        const WarRoomDashboard dashboard = WarRoomDashboard::fromJson(parsed(R"({
            "success": true, "summary": {"production": "3", "idle": 2.5, "fault": 1},
            "machines": [
                {"machine_code": "L-1", "machine_name": "車床", "kind": "lathe", "sort_order": "4",
                 "status_group": "abnormal", "elapsed_seconds": 61,
                 "occupancy": {"control_no": "C1", "drawing_no": "D1", "process_name": "車削", "operator_name": "An",
                               "abnormal_reason_label_key": "prod_abnormal_reason_tool_break",
                               "fault": {"maintenance_status": "維修中"}}},
                7, "text", null,
                {"machine_code": "M-1", "occupancy": {"fault": {"maintenance_status": null}}},
                {"occupancy": "busy"}
            ],
            "today_abnormal_count": "2", "today_abnormal_seconds": -30})"));
        // Production "3" is read as 3, fault stays 1, and the fraction 2.5 for idle gives 0 like
        // the counts that are missing.
        QVERIFY(dashboard.summary == (WarRoomSummary{3, 0, 0, 1, 0, 0}));
        // Of six entries the 7, the text and the null are dropped, so the indexes below count the
        // objects that remain, not the places in the reply.
        QCOMPARE(dashboard.machines.size(), std::size_t(3));
        const WarRoomMachine& full = dashboard.machines[0];
        QCOMPARE(full.sortOrder, 4LL);
        QCOMPARE(full.elapsedSeconds, 61LL);
        QCOMPARE(full.controlNo, QStringLiteral("C1"));
        QCOMPARE(full.operatorName, QStringLiteral("An"));
        QCOMPARE(full.abnormalReasonLabelKey, QStringLiteral("prod_abnormal_reason_tool_break"));
        QCOMPARE(full.maintenanceStatus.value_or(QString()), QStringLiteral("維修中"));
        // A fault whose status is null leaves the maintenance status unset, which the card tells
        // apart from a status that is present but empty.
        QVERIFY(!dashboard.machines[1].maintenanceStatus);
        // An occupancy that is a text is ignored as a whole, so this machine equals a default one.
        QVERIFY(dashboard.machines[2] == WarRoomMachine());
        QCOMPARE(dashboard.serverTime, QString());
        QCOMPARE(dashboard.todayAbnormalCount, 2LL);
        // Negative seconds are kept here; showing them as nothing is left to the view values.
        QCOMPARE(dashboard.todayAbnormalSeconds, -30LL);

        // A summary that is no object counts as empty; machines that are no list as none.
        const WarRoomDashboard odd = WarRoomDashboard::fromJson(parsed(R"({"summary": [5], "machines": {"a": 1}})"));
        QVERIFY(odd.summary == WarRoomSummary());
        QVERIFY(odd.machines.empty());
    }

    void detailReadsItsItem()
    {
        // Again a mixed reply: blanks around the group, numbers as text, empty and missing fields,
        // and list entries of the wrong type.
        const WarRoomMachineDetail detail = WarRoomMachineDetail::fromJson(parsed(R"({
            "status_group": " fault ", "elapsed_seconds": "90",
            "occupancy": {"control_no": "", "stage_no": "0", "start_at": "2026-12-14 08:00:00"},
            "recent_abnormals": [
                {"reason_code": "tool_wear", "is_open": true, "paused_at": "09:00", "effective_pause_seconds": 90},
                {"reason_code": "", "is_open": "true", "effective_pause_seconds": "x"}, 3],
            "recent_faults": [{"status": "維修中", "fault_started_at": "07:20", "replaced_parts": "軸承"},
                              {"status": null}, "no"]})"));
        // A missing name is unset and not an empty text, so a caller can tell that the reply gave
        // none.
        QVERIFY(!detail.machineName);
        // The blanks survive reading; warRoomStatusLabel trims them when the label is made.
        QCOMPARE(detail.statusGroup, QStringLiteral(" fault "));
        // The stage number stays the JSON value it was, so the text "0" is not turned into a
        // number. warRoomDetailLine decides later that such a zero is not shown.
        QVERIFY(detail.stageNo == Json("0"));
        QVERIFY(detail.drawingNo.is_null());
        // The 3 at the end is skipped, but the entry with an empty reason code is kept: being an
        // object is enough.
        QCOMPARE(detail.recentAbnormals.size(), std::size_t(2));
        QVERIFY(detail.recentAbnormals[0].isOpen);
        QVERIFY(!detail.recentAbnormals[1].isOpen); // only the JSON value true is open
        QCOMPARE(detail.recentAbnormals[1].effectivePauseSeconds, 0LL);
        QCOMPARE(detail.recentFaults.size(), std::size_t(2));
        QCOMPARE(detail.recentFaults[0].status.value_or(QString()), QStringLiteral("維修中"));
        QVERIFY(!detail.recentFaults[1].status);

        // A reply that is a list instead of an object gives an empty detail and no error.
        const WarRoomMachineDetail empty = WarRoomMachineDetail::fromJson(parsed(R"([1])"));
        QVERIFY(empty.recentAbnormals.empty() && empty.recentFaults.empty());
        QCOMPARE(empty.statusGroup, QString());
    }
};

TOVRA_TEST(WarRoomRecordsTest)
#include "war_room_records_test.moc"
