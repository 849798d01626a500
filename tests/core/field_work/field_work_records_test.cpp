/*
 * Pins how JSON replies about a job and a machine turn into FieldWorkResolve and MachineOccupancy
 * records, and what those records then answer. The reading tests pair a raw reply with a
 * predicate: a _data slot fills the table, and the slot of the same name parses each reply, builds
 * the record and asks the predicate. The remaining table tests set record fields by hand or
 * combine a few reasons, and compare one derived answer: the kind of run to resume, whether a
 * status belongs to the scanned machine, whether going back to the job scan is offered. Much of
 * the detail is about telling missing, null, empty and wrongly typed values apart, because they do
 * not share one default.
 */
#include "core/field_work/field_work_machine_status.h"
#include "core/field_work/field_work_resolve.h"
#include "core/field_work/machine_occupancy.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>

namespace {

Json json(const char* text)
{
    return Json::parse(text);
}

} // namespace

using ResolveCheck = std::function<bool(const FieldWorkResolve&)>;
using OccupancyCheck = std::function<bool(const MachineOccupancy&)>;
// QTest keeps table values by meta type, so a std::function needs this declaration to be a column.
// The macro has to stand at global scope, which is why the two aliases are outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ResolveCheck)
Q_DECLARE_METATYPE(OccupancyCheck)

class FieldWorkRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before resolveReading and then calls that slot once per row. The predicate
    // travels in the row, so a new case needs no change to the test body.
    void resolveReading_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ResolveCheck>("holds");
        // Taking the check as a ResolveCheck turns each lambda into the column's exact type.
        // Streaming a bare lambda into the row would not match the declared column.
        const auto row = [](const char* name, const char* reply, ResolveCheck check) {
            QTest::newRow(name) << QByteArray(reply) << check;
        };
        // Production is shown unless the reply says otherwise: missing, null and the text "false"
        // all leave it on, and of the four forms tried only the JSON boolean false turns it off.
        row("show_production missing", "{}", [](const FieldWorkResolve& r) { return r.showProduction; });
        row("show_production null", R"({"show_production":null})",
            [](const FieldWorkResolve& r) { return r.showProduction; });
        row("show_production \"false\"", R"({"show_production":"false"})",
            [](const FieldWorkResolve& r) { return r.showProduction; });
        row("show_production false", R"({"show_production":false})",
            [](const FieldWorkResolve& r) { return !r.showProduction; });
        // Permissions lean the other way from show_production: a truthy 1 or the text "true"
        // grants nothing, so a badly typed reply cannot open an action.
        row("allowed 1 or \"true\" allows nothing", R"({"allowed_actions":{"setup":1,"production":"true"}})",
            [](const FieldWorkResolve& r) { return !r.canSetup && !r.canProduction; });
        row("allowed true", R"({"allowed_actions":{"continue_setup":true,"continue_production":true}})",
            [](const FieldWorkResolve& r) { return r.canContinueSetup && r.canContinueProduction; });
        // Stage 0 is a real value. A fallback written as "if not zero" would wrongly give 3 here.
        row("stage 0 in setup beats 3 in production", R"({"setup":{"stage_no":0},"production":{"stage_no":3}})",
            [](const FieldWorkResolve& r) { return r.stageNo == 0; });
        // Null counts as no stage, so the reading moves on to production and gives 3.
        row("no stage in setup takes production's", R"({"setup":{"stage_no":null},"production":{"stage_no":3}})",
            [](const FieldWorkResolve& r) { return r.stageNo == 3; });
        // The empty text at the top is present and therefore wins; the job's process is not used
        // to fill it in.
        row("current process at the top wins", R"({"current_process":"","job":{"current_process":"車床"}})",
            [](const FieldWorkResolve& r) { return r.currentProcess.isEmpty(); });
        // With no top-level key the job supplies the process. The number 12 also shows that
        // control_no is turned into text.
        row("current process from the job", R"({"job":{"current_process":"車床","control_no":12}})",
            [](const FieldWorkResolve& r) { return r.currentProcess == "車床" && r.controlNo == "12"; });
        row("reasons and setup machine",
            R"({"blocked_reasons":{"production":"scan_correct_machine"},"production":{"setup_machine_name":"二號車床"}})",
            [](const FieldWorkResolve& r) {
                // Only production has a reason, so the setup reason must stay without a value
                // instead of borrowing the other one. The machine name comes from the production
                // section although the field speaks of setup.
                return !r.setupBlockedReason && r.productionBlockedReason == "scan_correct_machine"
                    && r.setupMachineName == "二號車床";
            });
        // A machine_fault of the wrong type reads as no active fault and does not throw, unlike a
        // job of the wrong type, which is refused below.
        row("fault that is no object", R"({"machine_fault":true})",
            [](const FieldWorkResolve& r) { return !r.machineFault.active; });
        row("active fault", R"({"machine_fault":{"active":true,"fault_started_at":"2026-03-03 08:15:42"}})",
            [](const FieldWorkResolve& r) { return r.machineFault.active; });
    }
    void resolveReading()
    {
        QFETCH(QByteArray, reply);
        QFETCH(ResolveCheck, holds);
        // The predicate gives a single yes or no, so on failure the row name is what tells which
        // rule broke; a compound check does not say which half was false.
        QVERIFY(holds(FieldWorkResolve::fromJson(Json::parse(reply.toStdString()))));
    }

    // A section that is present with the wrong type must stop the whole reading with
    // std::invalid_argument. The two cases are a list in place of the job and a text in place of
    // the occupancy.
    void aResolveSectionThatIsNoObjectCannotBeRead()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FieldWorkResolve::fromJson(json(R"({"job":[1]})")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 FieldWorkMachineStatus::fromJson(json(R"({"occupancy":"idle"})"), "LATHE_01"));
    }

    // Same pattern as resolveReading_data, with the occupancy object itself as the reply. Pairs of
    // neighbouring rows often differ in one value only, to show where a default ends and a present
    // value begins.
    void occupancyReading_data()
    {
        QTest::addColumn<QByteArray>("occupancy");
        QTest::addColumn<OccupancyCheck>("holds");
        const auto row = [](const char* name, const char* occupancy, OccupancyCheck check) {
            QTest::newRow(name) << QByteArray(occupancy) << check;
        };
        // A missing status takes the idle default. An empty status, in the next row, is kept as it
        // came, so it matches neither idle nor any blocking status.
        row("no status is idle", "{}", [](const MachineOccupancy& o) { return o.isIdle() && !o.blocksNewJob(); });
        row("an empty status is neither idle nor blocking", R"({"status":""})",
            [](const MachineOccupancy& o) { return !o.isIdle() && !o.blocksNewJob(); });
        // Both can_continue and a run id are given, yet neither button may show: an active fault
        // outranks them while the machine stays blocked for new jobs.
        row("fault_active blocks without continue", R"({"status":"fault_active","can_continue":true,"run_id":3})",
            [](const MachineOccupancy& o) { return o.blocksNewJob() && !o.showsContinue() && !o.showsResume(); });
        // Without the anomaly mark this would be a running production with a run to continue. The
        // mark overrides status, can_continue and run_id together, and even stops the status from
        // blocking a new job.
        row("data_anomaly clears all three tests",
            R"({"status":"production_in_progress","data_anomaly":true,"can_continue":true,"run_id":5})",
            [](const MachineOccupancy& o) { return !o.blocksNewJob() && !o.showsContinue() && !o.showsResume(); });
        // The full case for resuming: a fault-paused status, permission to continue and a run id
        // above 0.
        row("fault-paused with a run resumes", R"({"status":"setup_fault_paused","can_continue":true,"run_id":1})",
            [](const MachineOccupancy& o) { return o.blocksNewJob() && o.showsContinue() && o.showsResume(); });
        // Here run_id is 0 and can_continue is left out, so neither continue nor resume is offered
        // despite the paused status.
        row("fault-paused without a run shows no resume", R"({"status":"production_fault_paused","run_id":0})",
            [](const MachineOccupancy& o) { return !o.showsResume() && !o.showsContinue(); });
        // An empty machine id is replaced by the machine code, unlike an empty status, which is
        // kept.
        row("empty machine id takes the code", R"({"machine_code":"LATHE_01","machine_id":""})",
            [](const MachineOccupancy& o) { return o.machineId == "LATHE_01"; });
        // Unreadable text gives no value instead of 0, so a caller can tell "unknown" from "paused
        // at the very start".
        row("elapsed at pause \"abc\" is none", R"({"elapsed_seconds_at_pause":"abc"})",
            [](const MachineOccupancy& o) { return !o.elapsedSecondsAtPause; });
        row("elapsed at pause missing is none", "{}",
            [](const MachineOccupancy& o) { return !o.elapsedSecondsAtPause && !o.actualSeconds; });
        // Comparing an optional with 0 is false when it holds nothing, so this proves that 0 was
        // stored. Digits sent as text, "90", read as the number 90.
        row("elapsed at pause 0 is 0", R"({"elapsed_seconds_at_pause":0,"actual_seconds":"90"})",
            [](const MachineOccupancy& o) { return o.elapsedSecondsAtPause == 0 && o.actualSeconds == 90; });
        // The two blanks are trimmed away and count as no reason, so the nested code is used,
        // itself trimmed from " tool_wear ". The display key is then the prefix
        // prod_abnormal_reason_ followed by that code.
        row("a blank top-level reason falls back to the nested one",
            R"({"abnormal_reason_code":"  ","current_abnormal":{"reason_code":" tool_wear "}})",
            [](const MachineOccupancy& o) {
                return o.abnormalReasonCode == "tool_wear"
                    && o.displayAbnormalReasonKey() == "prod_abnormal_reason_tool_wear";
            });
        // What decides the fallback is presence, not readability: "x" is there, so the nested 300
        // is ignored and the unreadable text becomes 0. Null in the next row counts as absent and
        // lets the 300 through.
        row("pause seconds \"x\" at the top give 0 without the nested value",
            R"({"abnormal_pause_seconds":"x","current_abnormal":{"wall_pause_seconds":300}})",
            [](const MachineOccupancy& o) { return o.abnormalPauseSeconds == 0; });
        row("pause seconds null at the top take the nested value",
            R"({"abnormal_pause_seconds":null,"current_abnormal":{"wall_pause_seconds":300}})",
            [](const MachineOccupancy& o) { return o.abnormalPauseSeconds == 300; });
        // An unreadable pause length ends as 0, whereas the unreadable elapsed time above ends as
        // no value; the two fields must not share one reading rule.
        row("nested pause seconds \"x\" give 0", R"({"current_abnormal":{"wall_pause_seconds":"x"}})",
            [](const MachineOccupancy& o) { return o.abnormalPauseSeconds == 0; });
        // An empty time must come out as no value, so that it is not taken for a moment in time.
        row("an empty pause time and no nested one give none", R"({"abnormal_paused_at":""})",
            [](const MachineOccupancy& o) { return !o.abnormalPausedAt; });
        // The text "tool_break" is not taken as the reason code. A nested value of the wrong type
        // acts like an empty object, and the top-level fields are still read, with the name
        // trimmed.
        row("a nested value that is no object is empty",
            R"({"current_abnormal":"tool_break","abnormal_started_by_name":" 林美玲 "})",
            [](const MachineOccupancy& o) {
                return o.abnormalReasonCode.isEmpty() && o.abnormalStartedByName == "林美玲";
            });
        // From the code alone the key would be prod_abnormal_reason_tool_break. The label key is
        // used as sent, only trimmed, with no prefix added.
        row("the label key wins over the code",
            R"({"abnormal_reason_label_key":" prod_abnormal_reason_other ","abnormal_reason_code":"tool_break"})",
            [](const MachineOccupancy& o) { return o.displayAbnormalReasonKey() == "prod_abnormal_reason_other"; });
        // With no reason the key is empty, not the bare prefix, which would name no translation.
        row("no reason gives no key", "{}",
            [](const MachineOccupancy& o) { return o.displayAbnormalReasonKey().isEmpty(); });
    }
    void occupancyReading()
    {
        QFETCH(QByteArray, occupancy);
        QFETCH(OccupancyCheck, holds);
        // The text goes through the real parser and fromJson, so a row covers the reading and the
        // questions asked of the record in one go.
        QVERIFY(holds(MachineOccupancy::fromJson(Json::parse(occupancy.toStdString()))));
    }

    // The rows fix an order of precedence. A sample run kind or sample status decides first, then
    // a setup run kind or setup status, then the work type, and production is what remains.
    void resumeRunKind_data()
    {
        QTest::addColumn<QString>("runKind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("workType");
        QTest::addColumn<QString>("kind");
        QTest::newRow("sample run") << "sample"
                                    << "setup_fault_paused"
                                    << "setup"
                                    << "sample";
        // The sample status beats the run kind "setup", so the two fields cannot simply be read
        // one after the other.
        QTest::newRow("setup run kind, sample status") << "setup"
                                                       << "sample_fault_paused"
                                                       << ""
                                                       << "sample";
        // Run kind "setup" is enough here; the work type "sample" is only looked at when neither
        // run kind nor status has settled the answer.
        QTest::newRow("setup run kind") << "setup"
                                        << "production_fault_paused"
                                        << "sample"
                                        << "setup";
        QTest::newRow("setup status") << ""
                                      << "setup_fault_paused"
                                      << "sample"
                                      << "setup";
        // A production status does not settle the answer on its own: the work type still turns it
        // into setup here, and into sample in the next row.
        QTest::newRow("empty kind, production status, setup work") << ""
                                                                   << "production_fault_paused"
                                                                   << "setup"
                                                                   << "setup";
        QTest::newRow("sample work") << ""
                                     << "production_fault_paused"
                                     << "sample"
                                     << "sample";
        QTest::newRow("production") << "production"
                                    << "production_fault_paused"
                                    << "production"
                                    << "production";
        QTest::newRow("nothing known") << ""
                                       << ""
                                       << ""
                                       << "production";
    }
    void resumeRunKind()
    {
        QFETCH(QString, runKind);
        QFETCH(QString, status);
        QFETCH(QString, workType);
        QFETCH(QString, kind);
        // Fields are set directly, so this test depends on the precedence alone and not on how
        // JSON is read. Whatever is not set keeps its default.
        MachineOccupancy occupancy;
        occupancy.runKind = runKind;
        occupancy.status = status;
        occupancy.workType = workType;
        QCOMPARE(occupancy.resumeRunKind(), kind);
    }

    // A status belongs to the scan when the names given for the machine agree with it, ignoring
    // case and outer blanks. Blank names are skipped, but at least the machine code or the id has
    // to be there.
    void statusBelongsToTheScannedMachine_data()
    {
        QTest::addColumn<QString>("machineCode");
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<QString>("occupancyMachine");
        QTest::addColumn<QString>("runMachine");
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<bool>("belongs");
        QTest::newRow("lower case with a trailing blank") << "LATHE_01"
                                                          << "LATHE_01"
                                                          << "LATHE_01"
                                                          << ""
                                                          << "lathe_01 " << true;
        QTest::newRow("leading blank") << "LATHE_01"
                                       << ""
                                       << ""
                                       << ""
                                       << " lathe_01" << true;
        // Code, id and occupancy all agree with the scan; the single deviating run machine is
        // enough to reject the status.
        QTest::newRow("run on another machine") << "LATHE_01"
                                                << "LATHE_01"
                                                << "LATHE_01"
                                                << "LATHE_02"
                                                << "LATHE_01" << false;
        // Three blanks count as no run machine. Compared literally they would differ from LATHE_01
        // and reject a matching status.
        QTest::newRow("run machine of blanks ignored") << "LATHE_01"
                                                       << "LATHE_01"
                                                       << "LATHE_01"
                                                       << "   "
                                                       << "LATHE_01" << true;
        QTest::newRow("occupancy of another machine") << "LATHE_01"
                                                      << "LATHE_01"
                                                      << "MILL_01"
                                                      << ""
                                                      << "LATHE_01" << false;
        QTest::newRow("answer for another machine") << "LATHE_02"
                                                    << "LATHE_02"
                                                    << ""
                                                    << ""
                                                    << "LATHE_01" << false;
        QTest::newRow("no machine code: the id counts") << ""
                                                        << "lathe_01"
                                                        << ""
                                                        << ""
                                                        << "LATHE_01" << true;
        // Nothing contradicts the scan here, but nothing confirms it either, so the answer is
        // false.
        QTest::newRow("no code nor id") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "LATHE_01" << false;
        // A scan of blanks is empty once trimmed and must match no machine.
        QTest::newRow("blank scan") << "LATHE_01"
                                    << "LATHE_01"
                                    << ""
                                    << ""
                                    << "  " << false;
    }
    void statusBelongsToTheScannedMachine()
    {
        QFETCH(QString, machineCode);
        QFETCH(QString, machineId);
        QFETCH(QString, occupancyMachine);
        QFETCH(QString, runMachine);
        QFETCH(QString, scanned);
        QFETCH(bool, belongs);
        MachineOccupancy occupancy;
        occupancy.machineId = occupancyMachine;
        occupancy.runMachineCode = runMachine;
        // The machine code and id come from the status reply itself, while the other two names sit
        // inside the occupancy. That is why they are passed separately.
        QCOMPARE(fieldWorkMachineStatusBelongsTo(occupancy, machineCode, machineId, scanned), belongs);
    }

    // Going back to the job scan is offered for certain blocking reasons, whether they stand under
    // setup or production, provided the reply leaves nothing to continue.
    void returnToJobScan_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: no resolve at all
        QTest::addColumn<bool>("offered");
        QTest::newRow("no resolve") << QByteArray() << false;
        QTest::newRow("process mismatch")
            << QByteArray(R"({"blocked_reasons":{"setup":"machine_process_mismatch"}})") << true;
        QTest::newRow("not lathe or mill in production")
            << QByteArray(R"({"blocked_reasons":{"production":"prod_not_lathe_mill"}})") << true;
        QTest::newRow("no pending stage")
            << QByteArray(R"({"blocked_reasons":{"setup":"setup_no_pending_stage"}})") << true;
        // The same reason as in the process mismatch row, but continue_production is allowed, and
        // that withdraws the offer.
        QTest::newRow("mismatch but continue allowed")
            << QByteArray(R"({"allowed_actions":{"continue_production":true},)"
                          R"("blocked_reasons":{"setup":"machine_process_mismatch"}})")
            << false;
        QTest::newRow("another reason") << QByteArray(R"({"blocked_reasons":{"setup":"machine_occupied"}})") << false;
        // The reply "{}" builds a resolve without reasons, a different case from the first row,
        // where there is no resolve at all.
        QTest::newRow("no reasons") << QByteArray("{}") << false;
    }
    void returnToJobScan()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, offered);
        // An empty byte array stands for "no resolve" and must not reach the parser, since empty
        // text is not JSON. The second branch names the optional type so that both branches share
        // one.
        const std::optional<FieldWorkResolve> resolve = reply.isEmpty()
            ? std::nullopt
            : std::optional<FieldWorkResolve>(FieldWorkResolve::fromJson(Json::parse(reply.toStdString())));
        QCOMPARE(canReturnToFieldWorkJobScan(resolve), offered);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp: its
// generated code has to be compiled together with the class.
TOVRA_TEST(FieldWorkRecordsTest)
#include "field_work_records_test.moc"
