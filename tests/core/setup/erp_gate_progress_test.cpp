/*
 * Turns JSON for a process, its setup and its production into gate summaries and a card overlay,
 * and compares the results with expected values. The small helpers convert table text into the
 * inputs, with an empty cell meaning that there is no payload. The tests go from the inside out:
 * first one gate from its payload, then the pair of gates chosen for a process, then their labels
 * and whether they are shown. After that come the overlay's status, detail lines and expandable
 * flag, which draw on the same payloads.
 */
#include "core/l10n/app_text.h"
#include "core/setup/erp_gate_progress.h"
#include "core/setup/erp_lathe_mill_overlay.h"
#include "core/setup/production_stage_maps.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// A10 marks a lathe or mill process and matches the payloads below that name A10. Its status text
// is what the overlay shows when no rule replaces it.
const char* const kLatheProcess = R"({"process_code":"A10","process_name":"車床","status":"進行中"})";

Json parse(const QString& json)
{
    return Json::parse(json.toStdString());
}

// No payload and an empty map are different cases for the gates, so an empty cell must become
// nullopt and not {}.
std::optional<Json> optionalJson(const QString& json)
{
    if (json.isEmpty()) {
        return std::nullopt;
    }
    return parse(json);
}

// Setup goes in as a parsed record while production stays raw JSON, because the gate functions
// take them in those forms.
std::optional<SetupPayload> optionalSetup(const QString& json)
{
    if (json.isEmpty()) {
        return std::nullopt;
    }
    return SetupPayload::fromJson(parse(json));
}

// The summary as one comparable line: kind, stage, total, machine, mode.
QString line(const ErpGateProgressSummary& summary)
{
    // The first arg call fills %1 and %2, the total then takes %3, and the last call fills %4 and
    // %5. A missing stage prints as a dash. With an empty mode the line ends in a blank, so the
    // trailing blanks in the expected texts are significant.
    return QStringLiteral("%1 %2/%3 [%4] %5")
        .arg(summary.kind, summary.stage ? QString::number(*summary.stage) : QStringLiteral("-"))
        .arg(summary.total)
        .arg(summary.machine, summary.mode);
}

// Supplies the two status tests as callbacks and derives the active-session flag from the same
// production payload, so the flag and the payload cannot contradict each other.
SetupErpOverlay overlay(const Json& process, const std::optional<Json>& production,
                        const std::optional<SetupPayload>& setup, bool forceClosed = false)
{
    const auto inProgress = [](const Json& batch) { return jsonText(batch, "status") == QStringLiteral(u"進行中"); };
    const auto completed = [](const Json& entry) { return jsonText(entry, "status") == QStringLiteral(u"已完成"); };
    return erpLatheMillOverlay(inProgress, completed, forceClosed, process, production,
                               productionHasActiveSession(production), setup);
}

} // namespace

// The setup and production gates of a lathe or mill process and the card overlay built on them.
class ErpGateProgressTest : public QObject {
    Q_OBJECT
private slots:
    // The expected texts come from appText as well, so both sides of a comparison are looked up in
    // the same cleared state.
    void init() { AppText::clear(); }

    void setupSummary_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("production");
        QTest::addColumn<QString>("summary");
        // Each stage has a different machine, so the machine in the summary shows which stage's
        // run was picked.
        const QString done3 = R"({"workflow":{"mode":"production","total_stages":3},"stages":[
            {"stage_no":1,"status":"completed","latest_run":{"id":1,"machine_no":"L1"}},
            {"stage_no":2,"status":"completed","latest_run":{"id":2,"machine_no":"L2"}},
            {"stage_no":3,"status":"completed","latest_run":{"id":3,"machine_no":"L3"}}]})";
        QTest::newRow("no payload") << ""
                                    << ""
                                    << "not_started -/0 [] ";
        // A sample setup counts as one stage: its completed run gives 1/1 and waits for
        // production.
        QTest::newRow("sample completed, no production")
            << R"({"workflow":{"mode":"sample"},"sample_run":{"id":4,"status":"completed","machine_no":"M7"}})"
            << ""
            << "completed_waiting 1/1 [M7] sample";
        // The total stays 1 even when the payload says total_stages is 0.
        QTest::newRow("sample running")
            << R"({"workflow":{"mode":"sample","total_stages":0},"sample_run":{"status":"in_progress","machine_no":"M7"}})"
            << ""
            << "in_progress 1/1 [M7] sample";
        QTest::newRow("sample without run") << R"({"workflow":{"mode":"sample"}})"
                                            << ""
                                            << "not_started -/1 [] sample";
        // Once both gates are finished the summary drops stage and machine and keeps just the
        // total and mode.
        QTest::newRow("sample complete in both gates")
            << R"({"workflow":{"mode":"sample"},"sample_run":{"status":"completed","machine_no":"M7"}})"
            << R"({"stages":[{"production_status":"completed"}]})"
            << "all_complete -/1 [] sample";
        // All three setups are done but production has begun on stage 1 alone. The summary points
        // to the last completed setup, stage 3 on L3, and not to the stage in production.
        QTest::newRow("all done, production started on stage 1 only")
            << done3 << R"({"stages":[{"stage_no":1,"production_status":"in_progress"}]})"
            << "completed_waiting 3/3 [L3] production";
        // Stage 3 is incomplete, which does not count as completed, so two finished stages out of
        // three keep the gate waiting. Its number is given as text to check that it is still
        // matched.
        QTest::newRow("all done, production started everywhere")
            << done3
            << R"({"stages":[{"stage_no":1,"production_status":"completed"},{"stage_no":2,"production_status":"completed"},
                  {"stage_no":"3","production_status":"incomplete"}]})"
            << "completed_waiting 3/3 [L3] production";
        QTest::newRow("all done, production complete")
            << done3
            << R"({"stages":[{"stage_no":1,"production_status":"completed"},{"stage_no":2,"production_status":"completed"},
                  {"stage_no":3,"production_status":"completed"}]})"
            << "all_complete -/3 [] production";
        // The status of stage 2 says pending, yet its active run says in progress, and the run
        // decides. No total_stages is given, so the 3 comes from counting the stages.
        QTest::newRow("stage 2 running through its own run")
            << R"({"workflow":{"mode":"production"},"stages":[{"stage_no":1,"status":"completed"},
                  {"stage_no":2,"status":"pending","active_run":{"id":8,"status":"in_progress","machine_no":"L5"}},
                  {"stage_no":3,"status":"pending"}]})"
            << R"({"stages":[{"stage_no":1,"production_status":"completed"}]})"
            << "in_progress 2/3 [L5] production";
        // The run at the top level names stage 3 and beats stage 1, which is also in progress. The
        // total is still counted from the one listed stage, hence 3/1.
        QTest::newRow("payload active run wins")
            << R"({"workflow":{"mode":"production"},"active_run":{"id":8,"stage_no":3,"status":"in_progress","machine_no":"L6"},
                  "stages":[{"stage_no":1,"status":"in_progress"}]})"
            << ""
            << "in_progress 3/1 [L6] production";
        // With no stage completed before it, the first pending stage is not named, so the stage
        // prints as a dash.
        QTest::newRow("nothing started") << R"({"workflow":{"mode":"production","total_stages":2},"stages":[
            {"stage_no":1,"status":"pending"},{"stage_no":2,"status":"pending"}]})"
                                         << ""
                                         << "not_started -/2 [] production";
        // Stage 1 has passed both gates, so the summary moves on to stage 2 and takes the machine
        // from that stage's latest run, although the stage itself has not started.
        QTest::newRow("stage 1 done and produced, stage 2 pending")
            << R"({"workflow":{"mode":"production"},"stages":[{"stage_no":1,"status":"completed"},
                  {"stage_no":2,"status":"pending","latest_run":{"machine_no":"L2"}}]})"
            << R"({"stages":[{"stage_no":1,"production_status":"completed"}]})"
            << "not_started 2/2 [L2] production";
        // The counterpart of the row above: stage 1 is set up but has no production, so the
        // summary stays there and waits.
        QTest::newRow("stage 1 done without production")
            << R"({"workflow":{"mode":"production"},"stages":[{"stage_no":1,"status":"completed","latest_run":{"machine_no":"L1"}},
                  {"stage_no":2,"status":"pending"}]})"
            << ""
            << "completed_waiting 1/2 [L1] production";
    }
    void setupSummary()
    {
        QFETCH(QString, setup);
        QFETCH(QString, production);
        QFETCH(QString, summary);
        QCOMPARE(line(erpSetupProgressFromPayload(optionalSetup(setup), optionalJson(production))), summary);
    }

    void productionSummary_data()
    {
        QTest::addColumn<QString>("production");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("summary");
        // The completed stage 1 is passed over and stage 2, the first unfinished one, supplies
        // status, number and machine; the pending stage 3 plays no part.
        QTest::newRow("completed, incomplete, pending") << R"({"stages":[{"stage_no":1,"production_status":"completed"},
                  {"stage_no":2,"production_status":"incomplete","machine_no":"L2"},{"stage_no":3,"production_status":"pending"}]})"
                                                        << ""
                                                        << "incomplete 2/3 [L2] ";
        // A pending stage is named here because a completed one comes before it.
        QTest::newRow("completed, pending")
            << R"({"stages":[{"stage_no":1,"production_status":"completed"},{"stage_no":2,"production_status":"pending"}]})"
            << ""
            << "not_started 2/2 [] ";
        QTest::newRow("all completed")
            << R"({"stages":[{"production_status":"completed"},{"production_status":"completed"}]})"
            << ""
            << "all_complete -/2 [] ";
        // The presence of an active_session map, even an empty one, outweighs the pending status.
        // The unreadable stage number becomes a dash without discarding the stage or its machine.
        QTest::newRow("running by session")
            << R"({"stages":[{"stage_no":"x","production_status":"pending","active_session":{},"machine_no":"M"}]})"
            << ""
            << "in_progress -/1 [M] ";
        // Entries that are not maps are left out of the count, so the total is 0 and not 1.
        QTest::newRow("no stage maps") << R"({"stages":["x"]})"
                                       << ""
                                       << "not_started -/0 [] ";
        QTest::newRow("sample production") << R"({"workflow":{"mode":"sample"},"stages":[{}]})"
                                           << ""
                                           << "no_production -/0 [] ";
        // The number 0 is read as false here; a JSON false is not required.
        QTest::newRow("requires no production") << R"({"requires_production":0})"
                                                << ""
                                                << "no_production -/0 [] ";
        // The production payload itself gives no hint of a sample. The mode comes from the setup
        // payload, and the listed stage is then ignored.
        QTest::newRow("sample setup") << R"({"stages":[{}]})"
                                      << R"({"workflow":{"mode":"sample"}})"
                                      << "no_production -/0 [] ";
    }
    void productionSummary()
    {
        QFETCH(QString, production);
        QFETCH(QString, setup);
        QFETCH(QString, summary);
        // This function takes production first and setup second, the reverse of the setup summary;
        // both arguments are optional, so check the order when changing either call.
        QCOMPARE(line(erpProductionProgressFromPayload(optionalJson(production), optionalSetup(setup))), summary);
    }

    void gatePair_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("production");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("setupSummary");
        QTest::addColumn<QString>("productionSummary");
        const QString sample =
            R"({"workflow":{"mode":"sample","erp_process_name":"A10"},"sample_run":{"status":"completed"}})";
        // The sample mode alone does not settle the production gate here: without a production
        // payload it stays at not_started.
        QTest::newRow("sample setup, no production map")
            << kLatheProcess << "" << sample << "completed_waiting 1/1 [] sample"
            << "not_started -/0 [] ";
        // The same setup with a production payload for A10 gives no_production, although the stage
        // list is empty.
        QTest::newRow("sample setup, matching production map")
            << kLatheProcess << R"({"workflow":{"erp_process_name":"A10"},"stages":[]})" << sample
            << "completed_waiting 1/1 [] sample"
            << "no_production -/0 [] ";
        // With no payloads the summary comes from the map inside the process itself. Its status
        // stands in for the missing kind, and the stage number may be text.
        QTest::newRow("server map with status only")
            << R"({"process_code":"A10","current_setup":{"status":"in_progress","stage_no":"2","total":3,"machine":"L2"}})"
            << ""
            << ""
            << "in_progress 2/3 [L2] "
            << "not_started -/0 [] ";
        // An empty kind rejects the whole nested map, including its status in_progress, and the
        // flat keys take over with stage 1 and machine L1. No flat setup total is given and the
        // production total is not a number, so both print as 0.
        QTest::newRow("empty kind falls to the flat keys")
            << R"({"process_code":"A10","current_setup":{"kind":"","status":"in_progress"},
                  "current_setup_status":"completed_waiting","current_setup_stage":1,"current_setup_machine":"L1",
                  "current_production_status":"in_progress","current_production_total":"x"})"
            << ""
            << ""
            << "completed_waiting 1/0 [L1] "
            << "in_progress -/0 [] ";
        // The setup payload belongs to A20 and must not supply the state of A10, which comes from
        // the flat key. Its mode is still carried over to the setup summary, but not to the
        // production one.
        QTest::newRow("mode copied from an unmatched payload")
            << R"({"process_code":"A10","current_setup_status":"in_progress"})"
            << ""
            << R"({"workflow":{"mode":"production","erp_process_name":"A20"}})"
            << "in_progress -/0 [] production"
            << "not_started -/0 [] ";
    }
    void gatePair()
    {
        QFETCH(QString, process);
        QFETCH(QString, production);
        QFETCH(QString, setup);
        QFETCH(QString, setupSummary);
        QFETCH(QString, productionSummary);
        const ErpGateSummaries summaries =
            erpProcessGateSummaries(parse(process), optionalJson(production), optionalSetup(setup));
        QCOMPARE(line(summaries.setup), setupSummary);
        QCOMPARE(line(summaries.production), productionSummary);
    }

    void bareStatusAndLabels()
    {
        QVERIFY(ErpGateProgressSummary::notStarted().isBareStatus());
        QVERIFY(ErpGateProgressSummary::noProduction().isBareStatus());
        // A stage and a total are enough to make a summary more than a bare status, even with
        // machine and mode left empty.
        const ErpGateProgressSummary running{QStringLiteral("in_progress"), 1, 2, {}, {}};
        QVERIFY(!running.isBareStatus());
        // The flag selects the wording of the setup gate; with false the same kind is worded for
        // production.
        QCOMPARE(erpGateKindLabel(QStringLiteral("in_progress"), true), appText("setup_in_progress"));
        QCOMPARE(erpGateKindLabel(QStringLiteral("in_progress"), false), appText("status_machining"));
        QCOMPARE(erpGateKindLabel(QStringLiteral("completed_waiting"), false), appText("erp_setup_complete_status"));
        QCOMPARE(erpGateKindLabel(QStringLiteral("no_production"), true), appText("erp_no_production"));
        // A kind that is not recognised falls back to the not-started text, so an unexpected value
        // still yields a label.
        QCOMPARE(erpGateKindLabel(QStringLiteral("weird"), true), appText("prod_not_started"));
    }

    void showsGateSummaries_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("production");
        QTest::addColumn<bool>("shows");
        // Without has_field_records nothing is shown, even though a setup status is present.
        QTest::newRow("no field records") << R"({"process_code":"A10","current_setup_status":"x"})"
                                          << "" << false;
        // The key only has to be there with a value: an empty text is enough, while the null in
        // the next row counts as absent.
        QTest::newRow("flat status") << R"({"process_code":"A10","has_field_records":1,"current_setup_status":""})"
                                     << "" << true;
        QTest::newRow("null status") << R"({"process_code":"A10","has_field_records":true,"current_setup_status":null})"
                                     << "" << false;
        QTest::newRow("not lathe or mill") << R"({"process_code":"B05","has_field_records":true,"current_setup":{}})"
                                           << "" << false;
        // The flag is the text "1", which is not accepted, although the number 1 is. The next row
        // changes nothing but this type and is shown, so the refusal cannot come from the
        // matching.
        QTest::newRow("matching production by name")
            << R"({"process_code":"","process_name":"A20 銑床","has_field_records":"1"})"
            << R"({"job":{"current_process_code":"A20|x"}})" << false;
        // The process has no code and no current gate keys. It is shown because A20 in its name
        // matches the token in the production job's process code.
        QTest::newRow("matching production by name with records")
            << R"({"process_code":"","process_name":"A20 銑床","has_field_records":1})"
            << R"({"job":{"current_process_code":"A20|x"}})" << true;
    }
    void showsGateSummaries()
    {
        QFETCH(QString, process);
        QFETCH(QString, production);
        QFETCH(bool, shows);
        QCOMPARE(erpProcessShowsGateSummaries(parse(process), optionalJson(production), std::nullopt), shows);
    }

    void stageTests_data()
    {
        QTest::addColumn<QString>("production");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("complete");
        QTest::newRow("none") << "" << false << false;
        // An active flag at the top level blocks completion even though the listed stage is
        // completed.
        QTest::newRow("has_active") << R"({"has_active":true,"stages":[{"production_status":"completed"}]})" << true
                                    << false;
        // An empty map for the run is already enough to count as active, whatever the stage status
        // says.
        QTest::newRow("active run map") << R"({"stages":[{"production_status":"completed","active_run":{}}]})" << true
                                        << false;
        QTest::newRow("all completed") << R"({"stages":[{"production_status":"completed"}]})" << false << true;
        // The stray entry is not skipped in this check: it prevents completion, unlike in the
        // summaries, where such entries are left out.
        QTest::newRow("a non-map entry") << R"({"stages":[{"production_status":"completed"},"x"]})" << false << false;
        // An empty list has no unfinished stage, yet it must not be reported as complete.
        QTest::newRow("empty") << R"({"stages":[]})" << false << false;
    }
    void stageTests()
    {
        QFETCH(QString, production);
        QFETCH(bool, active);
        QFETCH(bool, complete);
        QCOMPARE(productionHasActiveSession(optionalJson(production)), active);
        QCOMPARE(productionAllStagesComplete(optionalJson(production)), complete);
    }

    void overlayRules_data()
    {
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("production");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("forceClosed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("expandable");
        // Shared by several rows: two real stages with a stray entry between them. The overlay
        // prints 7 lines for a stage that has just a number and a status, so this payload gives 2
        // × 7 = 14 lines.
        const QString production = R"({"workflow":{"erp_process_name":"A10"},"stages":[
            {"stage_no":1,"production_status":"in_progress"},"x",{"stage_no":2,"production_status":"pending"}]})";
        // Closing by force comes before everything else: the running production changes neither
        // the status nor the lines, and the card cannot be opened.
        QTest::newRow("force closed") << kLatheProcess << production << "" << true << appText("force_closed_status")
                                      << 0 << false;
        // The status code decides that the process is closed for now, so the card keeps the text
        // from status and shows no production lines. It can still be expanded, as a batch is
        // active.
        QTest::newRow("temporary close keeps its status with a batch running")
            << R"({"process_code":"A10","status_code":"暫時結案","status":"暫停","has_active_batch":true})"
            << production << "" << false << QStringLiteral(u"暫停") << 0 << true;
        // Since no production is required, the status becomes the translated completed text and
        // the matching payload adds no lines.
        QTest::newRow("completed without production")
            << R"({"process_code":"A10","status":"已完成","requires_production":0})" << production << "" << false
            << appText("status_completed") << 0 << true;
        // Here the process keeps its own status text even though stage 1 of the payload is still
        // running; the payload contributes the lines.
        QTest::newRow("completed with production lines") << R"({"process_code":"A10","status":"已完成"})" << production
                                                         << "" << false << QStringLiteral(u"已完成") << 14 << true;
        // The payload names A10 and the process is A20, so its stages must not appear on this
        // card.
        QTest::newRow("completed, production of another process")
            << R"({"process_code":"A20","status":"已完成"})" << production << "" << false << QStringLiteral(u"已完成")
            << 0 << false;
        QTest::newRow("running production: two blocks of a total of 3")
            << kLatheProcess << production << "" << false << appText("status_machining") << 14 << true;
        // No payload is needed for this: one batch that passes the in-progress callback gives the
        // machining status.
        QTest::newRow("running batch") << R"({"process_code":"A10","batches":[{"status":"進行中"}]})"
                                       << ""
                                       << "" << false << appText("status_machining") << 0 << true;
        // The finished stages override the process status, which still says in progress. One stage
        // gives one block of 7 lines.
        QTest::newRow("production complete")
            << kLatheProcess
            << R"({"workflow":{"erp_process_name":"A10"},"stages":[{"production_status":"completed"}]})"
            << "" << false << appText("status_completed") << 7 << true;
        // A matching setup whose single stage has no status counts as not started and replaces the
        // process status, but it adds no lines to open.
        QTest::newRow("setup not started")
            << kLatheProcess << ""
            << R"({"workflow":{"mode":"production","erp_process_name":"A10"},"stages":[{}]})" << false
            << appText("status_not_started") << 0 << false;
        QTest::newRow("nothing matches") << kLatheProcess << ""
                                         << "" << false << QStringLiteral(u"進行中") << 0 << false;
    }
    void overlayRules()
    {
        QFETCH(QString, process);
        QFETCH(QString, production);
        QFETCH(QString, setup);
        QFETCH(bool, forceClosed);
        QFETCH(QString, status);
        QFETCH(int, lines);
        QFETCH(bool, expandable);
        // Parses each cell afresh and passes forceClosed on, as it is an argument of its own and
        // not part of the process JSON.
        const SetupErpOverlay result =
            overlay(parse(process), optionalJson(production), optionalSetup(setup), forceClosed);
        QCOMPARE(result.status, status);
        QCOMPARE(result.lines.size(), lines);
        QCOMPARE(result.expandable, expandable);
    }

    void productionLines()
    {
        // The stray entry stands second, so the stage numbered 2 is third in the list. This shows
        // whether numbers come from stage_no or from the position.
        const SetupErpOverlay result = overlay(parse(kLatheProcess), parse(R"({"workflow":{"erp_process_name":"A10"},
            "stages":[{"stage_no":1,"production_status":"in_progress","machine_no":"LATHE_02","start_at":"08:00",
                       "operator_name":"王","good_qty":5,"is_overdue":true},"x",{"stage_no":2}]})"),
                                               std::nullopt);
        QCOMPARE(*result.headline, appText("prod_current_stage") + QStringLiteral("：1"));
        const QString colon = QStringLiteral("：");
        // The order of the lines is fixed. Quantities that were not sent print as 0, the overdue
        // mark follows the status, and an empty line closes the block. The second heading reads 2
        // of 3: the number comes from stage_no, while the total counts the stray entry too.
        const QStringList expected{
            appText("setup_stage_of").replace("{current}", "1").replace("{total}", "3"),
            appText("setup_machine_no") + colon + QStringLiteral("LATHE_02"),
            appText("prod_start_at") + colon + QStringLiteral("08:00"),
            appText("prod_operator") + colon + QStringLiteral(u"王"),
            appText("prod_good") + colon + QStringLiteral("5"),
            appText("prod_ng") + colon + QStringLiteral("0"),
            appText("prod_available") + colon + QStringLiteral("0"),
            appText("status_label") + colon + appText("status_machining"),
            appText("prod_overdue"),
            QString(),
            appText("setup_stage_of").replace("{current}", "2").replace("{total}", "3"),
        };
        // Compares the whole first block and the heading of the second; the rest of the second
        // block is covered by the line count in the overlay rules.
        QCOMPARE(result.lines.mid(0, expected.size()), expected);
        // The last block ends with an empty line as well, so the separator follows each block and
        // does not just stand between two.
        QCOMPARE(result.lines.last(), QString());
    }

    void setupProgress()
    {
        // One stage in each state, and the process name carries text behind the bar, so the match
        // has to rest on the token A10.
        const SetupErpOverlay result = overlay(parse(kLatheProcess), std::nullopt, SetupPayload::fromJson(parse(R"({
            "workflow":{"mode":"production","erp_process_name":"A10|車床","total_stages":3},
            "stages":[{"stage_no":1,"status":"completed"},{"stage_no":2,"status":"in_progress"},
                      {"stage_no":3,"status":"pending"}]})")));
        QCOMPARE(result.status, appText("setup_in_progress"));
        // The figure counts completed stages: stage 2 is running, but just one is finished, so it
        // reads 1 / 3.
        QCOMPARE(*result.headline, appText("setup_stage_progress") + QStringLiteral("：1 / 3"));
        QCOMPARE(*result.completedLabel,
                 appText("setup_progress_completed").replace("{done}", "1").replace("{total}", "3"));
        // Setup prints a single line per stage, unlike the blocks for production, and uses a tick
        // in place of a status text for a finished stage.
        QCOMPARE(result.lines,
                 (QStringList{appText("setup_gate_no").replace("{n}", "1") + QStringLiteral(" ✅"),
                              appText("setup_gate_no").replace("{n}", "2") + " " + appText("setup_in_progress"),
                              appText("setup_gate_no").replace("{n}", "3") + " " + appText("setup_pending")}));
        QVERIFY(result.expandable);

        // A sample has no stage list, so its single run gives the progress 1 / 1 and there are no
        // stage lines to print.
        const SetupErpOverlay sample = overlay(parse(kLatheProcess), std::nullopt, SetupPayload::fromJson(parse(R"({
            "workflow":{"mode":"sample","erp_process_name":"A10"},"sample_run":{"id":3,"status":"completed"}})")));
        QCOMPARE(sample.status, appText("setup_erp_complete"));
        QCOMPARE(*sample.headline, appText("setup_stage_progress") + QStringLiteral("：1 / 1"));
        QVERIFY(sample.lines.isEmpty());
    }
};

TOVRA_TEST(ErpGateProgressTest)
#include "erp_gate_progress_test.moc"
