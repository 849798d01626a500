/*
 * Pins down how production records are read from JSON: the whole payload, one run, one stage and
 * the list of overdue runs. Each case hands a JSON text to a fromJson reader and compares the
 * resulting fields, so the expected values are the contract for defaults, fallbacks and type
 * errors. Scalars that cannot be read fall back to a default, while most containers of the wrong
 * type must throw std::invalid_argument. A slot ending in _data fills the table for the slot named
 * without that ending, which Qt Test runs once per row.
 */
#include "core/production/production_overdue_run.h"
#include "core/production/production_payload.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Only std::invalid_argument counts as a refusal. Any other exception type leaves the helper, so a
// different failure cannot pass for an expected refusal.
bool refuses(const QString& json)
{
    try {
        ProductionPayload::fromJson(Json::parse(json.toStdString()));
    } catch (const std::invalid_argument&) {
        return true;
    }
    return false;
}

// Parses and reads in one step with no catch, so text that does not parse or a refused record
// surfaces as an exception in the calling test.
ProductionRunInfo run(const char* json)
{
    return ProductionRunInfo::fromJson(Json::parse(json));
}

} // namespace

// The production records as the production endpoint sends them.
class ProductionRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void emptyPayload()
    {
        // An empty object is a valid payload. Ids start at 0, lists are empty, and both edit
        // rights start as false, so a right must be sent to be held.
        const ProductionPayload payload = ProductionPayload::fromJson(Json::object());
        QCOMPARE(payload.job.id, 0LL);
        QVERIFY(payload.job.controlNo.isEmpty());
        QVERIFY(payload.stages.empty());
        QVERIFY(!payload.activeRun);
        QVERIFY(!payload.canEditNg);
        QVERIFY(!payload.canEditQuantity);
        QVERIFY(!payload.machineFault.active);
    }

    void typeErrors_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("refused");
        QTest::newRow("permissions list") << R"({"permissions":[]})" << true;
        QTest::newRow("stages map") << R"({"stages":{}})" << true;
        QTest::newRow("ng_records text") << R"({"ng_records":"x"})" << true;
        // The wrong type sits one level down, inside a stage. The refusal has to travel from the
        // nested record out through the payload's own reader.
        QTest::newRow("completed_runs of a stage") << R"({"stages":[{"completed_runs":1}]})" << true;
        QTest::newRow("abnormal_pauses of the active run") << R"({"active_run":{"abnormal_pauses":{}}})" << true;
        QTest::newRow("qty_audits of a completed run")
            << R"({"stages":[{"completed_runs":[{"qty_audits":"x"}]}]})" << true;
        // A null reads like an absent key, even for the containers that are refused when they hold
        // another wrong type.
        QTest::newRow("nulls read") << R"({"stages":null,"job":null,"permissions":null})" << false;
        // The active run is more lenient than the lists: a value that is not an object means there
        // is no active run.
        QTest::newRow("active run as a list is none") << R"({"active_run":[]})" << false;
    }
    void typeErrors()
    {
        QFETCH(QString, json);
        QFETCH(bool, refused);
        QCOMPARE(refuses(json), refused);
    }

    void edgeCases_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("value");
        // The mold quantity defaults to 1, also for text that is no number, whereas the planned
        // quantity defaults to 0.
        QTest::newRow("mold absent") << "mold"
                                     << "{}"
                                     << "1";
        QTest::newRow("mold text") << "mold"
                                   << R"({"mold_qty":"abc"})"
                                   << "1";
        QTest::newRow("mold 4") << "mold"
                                << R"({"mold_qty":"4"})"
                                << "4";
        QTest::newRow("planned absent") << "planned"
                                        << "{}"
                                        << "0";
        // 12.0 is whole but written as a decimal, and such a number is not read as an integer, so
        // the result is 0 and not 12.
        QTest::newRow("processed 12.0") << "processed"
                                        << R"({"processed_qty":12.0})"
                                        << "0";
        QTest::newRow("paused by text 1") << "paused"
                                          << R"({"timing_paused":"1"})"
                                          << "true";
        // The pause can come from the flag or from the state. Here the flag is an explicit false
        // and the state still makes the run paused.
        QTest::newRow("awaiting resume") << "paused"
                                         << R"({"timing_paused":false,"timing_state":"awaiting_resume"})"
                                         << "true";
        QTest::newRow("abnormal paused") << "paused"
                                         << R"({"timing_state":"abnormal_paused"})"
                                         << "true";
        // The text "1" counts as true but "yes" does not. With no state sent the run counts as
        // running, so nothing else pauses it.
        QTest::newRow("running") << "paused"
                                 << R"({"timing_paused":"yes"})"
                                 << "false";
        QTest::newRow("state absent") << "state"
                                      << "{}"
                                      << "running";
        QTest::newRow("expected end paused 1") << "expectedPaused"
                                               << R"({"expected_end_paused":1})"
                                               << "true";
        QTest::newRow("completed at from end") << "completedAt"
                                               << R"({"end_at":"t2"})"
                                               << "t2";
        QTest::newRow("operator from starter") << "operator"
                                               << R"({"started_by_name":"林"})" << QStringLiteral(u"林");
        // Entries that are not objects are skipped without refusing the list: of the three entries
        // "x" drops out, which leaves 2.
        QTest::newRow("abnormal count from the list") << "abnormalCount"
                                                      << R"({"abnormal_pauses":[{},"x",{}]})"
                                                      << "2";
        // A count that is sent wins over the length of the list, so 5 stands although one pause is
        // listed.
        QTest::newRow("abnormal count given") << "abnormalCount"
                                              << R"({"abnormal_pauses":[{}],"abnormal_pause_count":5})"
                                              << "5";
    }
    void edgeCases()
    {
        QFETCH(QString, field);
        QFETCH(QString, json);
        QFETCH(QString, value);
        const ProductionRunInfo info = ProductionRunInfo::fromJson(Json::parse(json.toStdString()));
        // Turning every field into text lets one table cover integers, flags and optional values.
        // A row's field must match a key here, since QHash::value gives an empty string for an
        // unknown one. The "-" keeps a missing completion time apart from an empty one.
        const QHash<QString, QString> fields{
            {"mold", QString::number(info.moldQty)},
            {"planned", QString::number(info.plannedQty)},
            {"processed", QString::number(info.processedQty)},
            {"paused", info.timingPaused ? "true" : "false"},
            {"state", info.timingState},
            {"expectedPaused", info.expectedEndPaused ? "true" : "false"},
            {"completedAt", info.completedAt.value_or("-")},
            {"operator", info.operatorName},
            {"abnormalCount", QString::number(info.abnormalPauseCount)},
        };
        QCOMPARE(fields.value(field), value);
    }

    // Unlike the pause flags, which accept 1 and "1", this right is granted by a JSON true alone.
    void quantityRightOnlyByTrue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("granted");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("text true") << R"("true")" << false;
    }
    void quantityRightOnlyByTrue()
    {
        QFETCH(QString, value);
        QFETCH(bool, granted);
        // The row's value goes in without added quotes and becomes raw JSON, which is why the text
        // row brings its own quotes.
        const QString json = QStringLiteral(R"({"permissions":{"edit_production_quantity":%1}})").arg(value);
        QCOMPARE(ProductionPayload::fromJson(Json::parse(json.toStdString())).canEditQuantity, granted);
    }

    void currentAbnormal()
    {
        // With no current pause sent, it is picked from the list. The resumed entry is passed over
        // and the paused one is taken ahead of the later open one. Its code " tool_wear " is
        // trimmed before it becomes part of the label key.
        const ProductionRunInfo open = run(R"({"abnormal_pauses":[{"status":"resumed","reason_code":"tool_break"},
            {"status":"paused","reason_code":" tool_wear "},{"is_open":true}]})");
        QVERIFY(open.currentAbnormal);
        QCOMPARE(open.currentAbnormal->reasonLabelKey, QStringLiteral("prod_abnormal_reason_tool_wear"));
        QVERIFY(open.isAbnormalPaused());

        // A current pause that is sent wins over the list. It is closed here, so the run is not
        // paused although the list holds an open entry. Its empty label key is kept and not
        // replaced by the key for other reasons.
        const ProductionRunInfo given = run(R"({"current_abnormal":{"is_open":"0","reason_label_key":""},
            "abnormal_pauses":[{"is_open":1}]})");
        QCOMPARE(given.currentAbnormal->reasonLabelKey, QString());
        QVERIFY(!given.isAbnormalPaused());

        // An entry with neither an open flag nor a paused status is not current, yet it stays in
        // the list with the label key for other reasons.
        const ProductionRunInfo none = run(R"({"abnormal_pauses":[{}]})");
        QVERIFY(!none.currentAbnormal);
        QCOMPARE(none.abnormalPauses.front().reasonLabelKey, QStringLiteral("prod_abnormal_reason_other"));
        QVERIFY(run(R"({"timing_state":"abnormal_paused"})").isAbnormalPaused());
    }

    void stageReadsItsRuns()
    {
        // Covers several fallbacks at once: the operator stands in for the starter and start_at
        // for the start time. The number 1 does not grant can_start, and "x" is dropped from the
        // completed runs, leaving 2 of 3.
        const ProductionStageInfo stage = ProductionStageInfo::fromJson(Json::parse(R"({
            "stage_no":"2","production_status":"completed","can_start":1,"fault_active":true,
            "operator_name":"王","start_at":"08:00","completed_runs":[{"id":12},"x",{"id":5}],
            "active_run":{"id":9,"fault_pauses":[{"is_open":"true"}]},"piece_seconds":90})"));
        QCOMPARE(stage.stageNo, 2LL);
        QVERIFY(!stage.canStart);
        QVERIFY(stage.faultActive);
        QCOMPARE(stage.startedByName, QStringLiteral(u"王"));
        QCOMPARE(stage.startedAt, std::optional<QString>(QStringLiteral("08:00")));
        QCOMPARE(stage.completedRuns.size(), size_t(2));
        QVERIFY(stage.activeRun->faultPauses.front().isOpen);
        QCOMPARE(stage.pieceSeconds, 90LL);
    }

    void overdueRuns()
    {
        // The first run has a null run_id, so id 42 is used, and machine_code fills in for the
        // absent machine number. The second has both machine keys and machine_no wins. The empty
        // third object still counts as a run, so both missing totals become 3.
        const ProductionOverdueActiveResult result = ProductionOverdueActiveResult::fromJson(Json::parse(R"({
            "runs":[{"run_id":null,"id":42,"machine_code":"M1","current_process":"車床",
                     "reached_stages":["due","","delay10"]},{"run_id":"7","machine_no":"M2","machine_code":"X"},{}]})"));
        QCOMPARE(result.runs.size(), size_t(3));
        QCOMPARE(result.incompleteCount, 3LL);
        QCOMPARE(result.overdueCount, 3LL);
        const ProductionOverdueRun& first = result.runs.front();
        QCOMPARE(first.runId, 42LL);
        QCOMPARE(first.machineNo, QStringLiteral("M1"));
        QCOMPARE(first.processName, QStringLiteral(u"車床"));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. The empty stage between the two names is dropped.
        QCOMPARE(first.reachedStages, (QStringList{"due", "delay10"}));
        QVERIFY(first.expectedEndAt.isEmpty());
        QCOMPARE(result.runs[1].runId, 7LL);
        QCOMPARE(result.runs[1].machineNo, QStringLiteral("M2"));

        // A total that is sent is used as it is, 4 here beside an empty list, and one that is no
        // number reads as 0.
        const ProductionOverdueActiveResult counted = ProductionOverdueActiveResult::fromJson(
            Json::parse(R"({"runs":[],"incomplete_count":4,"overdue_count":"x"})"));
        QCOMPARE(counted.incompleteCount, 4LL);
        QCOMPARE(counted.overdueCount, 0LL);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ProductionOverdueActiveResult::fromJson(Json::parse(R"({"runs":{}})")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ProductionOverdueRun::fromJson(Json::parse(R"({"reached_stages":"due"})")));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
TOVRA_TEST(ProductionRecordsTest)
#include "production_records_test.moc"
