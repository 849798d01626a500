#include "core/machine_fault/machine_fault_api.h"
#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/ng_gate.h"
#include "support/seed_times.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>

namespace {

const QString kMillWithoutMode = QStringLiteral("JC20261104-009");
const QString kMillRunning = QStringLiteral("JC20261105-014");
const QString kLathePaused = QStringLiteral("JC20261102-021");
const QString kMillSampleWaiting = QStringLiteral("JC20261106-018");

// The setup NG record of that id; null when the payload has none.
Json ngRecord(const SetupPayload& payload, long long id)
{
    // A match is returned as a copy, so callers may pass a payload that lives only for the one
    // statement.
    for (const Json& record : payload.ngRecords) {
        if (jsonInt(record, "id") == id) {
            return record;
        }
    }
    return Json();
}

// The language given here is the same for every account. A test that sees another language in an
// answer sees the account's own.
SetupApi setupApiOf(const char* account, const char* password)
{
    return SetupApi(standInCookie(account, password), QStringLiteral("zh-TW"));
}

// A template because the refused calls return different payload types. It gives an empty string
// when the call succeeds, which fails a comparison with a key. Anything that is not an ApiError
// goes on to the test.
template <typename T>
QString setupRefusalOf(QCoro::Task<T>&& task)
{
    try {
        awaitTask(std::move(task));
    } catch (const ApiError& error) {
        return error.messageKey;
    }
    return {};
}

// Keeps the order of the list; the callers here only ask whether a number is contained.
QStringList controlNumbers(const Json& list)
{
    QStringList out;
    for (const Json& entry : list) {
        out << jsonText(entry, "control_no");
    }
    return out;
}

} // namespace

// The setup client against the stand-in's lathe and mill orders.
class SetupRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // At every hour of the factory's day: a setup begun before midnight counts its time across it.
    void theSeedsHoldEveryStateTheScreensShow_data() { addFactoryHourRows(); }

    void theSeedsHoldEveryStateTheScreensShow()
    {
        QFETCH(long long, startsAt);
        StandIn standIn(startsAt);
        const SetupApi api = setupApiOf("T001", "tech123");
        const Json lists = awaitTask(api.homeLists());
        QVERIFY(controlNumbers(lists.at("active")).contains(kMillRunning));
        QVERIFY(controlNumbers(lists.at("active")).contains(kLathePaused));
        QVERIFY(controlNumbers(lists.at("recent")).contains(kMillWithoutMode));

        // No mode has been chosen for this order, so a lookup succeeds but shows no workflow.
        QVERIFY(!awaitTask(api.lookup(kMillWithoutMode)).hasWorkflow());
        // The run is dereferenced without a check, as the seed must have one. Its duration may be
        // up to five minutes above the seeded forty, which leaves time for a slow test run.
        const SetupPayload running = awaitTask(api.lookup(kMillRunning));
        QCOMPARE(running.activeRun->status, QStringLiteral("in_progress"));
        QVERIFY(!running.activeRun->timingPaused);
        // Forty minutes ago, counted by the stand-in.
        QVERIFY(*running.activeRun->durationSeconds >= 40 * 60 && *running.activeRun->durationSeconds < 45 * 60);
        const SetupPayload paused = awaitTask(api.lookup(kLathePaused));
        QVERIFY(paused.activeRun->timingPaused);
        // The first stage is completed, so the order stands at the second one, and the pause
        // belongs to that stage.
        QCOMPARE(paused.currentStage->stageNo, 2LL);
        QCOMPARE(paused.stages.front().status, QStringLiteral("completed"));
        QVERIFY(!paused.canEditStageCount); // the technician holds no stage-count key
        QCOMPARE(setupRefusalOf(api.lookup(QStringLiteral("JC-NONE"))), QStringLiteral("job_not_found"));
    }

    // The server names a record's NG reason in the caller's language, as the NG list does.
    void setupNgReasonsAreNamedInTheCallersLanguage()
    {
        StandIn standIn;
        // Both clients are built with the same language, so the different names come from the
        // account that signed in: the same record 73 reads in Chinese for the admin and in
        // Indonesian for the technician.
        QCOMPARE(jsonText(ngRecord(awaitTask(setupApiOf("A001", "admin123").lookup(kLathePaused)), 73), "option_name"),
                 QStringLiteral(u"刮傷"));
        QCOMPARE(jsonText(ngRecord(awaitTask(setupApiOf("T001", "tech123").lookup(kLathePaused)), 73), "option_name"),
                 QStringLiteral("Tergores"));
    }

    void theAdminSetsUpTheModelessMillInTwoStages()
    {
        StandIn standIn;
        const SetupApi admin = setupApiOf("A001", "admin123");
        // Creates the workflow only: the order now stands at its first stage, and nothing runs
        // until startSetup.
        const SetupPayload created = awaitTask(admin.createWorkflow(kMillWithoutMode, QStringLiteral("production"), 2));
        QCOMPARE(created.mode, std::optional<QString>(QStringLiteral("production")));
        QCOMPARE(created.stages.size(), std::size_t(2));
        QCOMPARE(created.currentStage->stageNo, 1LL);
        QVERIFY(created.canEditStageCount && created.canEditPieceTime);

        // A machine name of blanks only is treated as no choice, not as an unknown machine.
        QCOMPARE(setupRefusalOf(admin.startSetup(kMillWithoutMode, QStringLiteral(" "), 0)),
                 QStringLiteral("setup_select_machine"));
        // MILL_02 is held by the seeded setup of kMillRunning, so a run of another order is enough
        // to refuse this start.
        QCOMPARE(setupRefusalOf(admin.startSetup(kMillWithoutMode, QStringLiteral("MILL_02"), 0)),
                 QStringLiteral("machine_occupied"));
        // The machine name is accepted in lower case with blanks around it and stored as MILL_05.
        // The piece time of 95 seconds goes to the stage.
        const SetupPayload started = awaitTask(admin.startSetup(kMillWithoutMode, QStringLiteral(" mill_05 "), 95));
        QCOMPARE(started.activeRun->machineNo, QStringLiteral("MILL_05"));
        QCOMPARE(started.activeRun->stageNo, std::optional<long long>(1));
        QCOMPARE(started.currentStage->pieceSeconds, 95LL);

        // The time given at completion replaces the one from the start: the stage had 95 seconds
        // and ends with 125.
        const SetupPayload completed = awaitTask(admin.completeSetup(setupGate(kMillWithoutMode), 125));
        QVERIFY(!completed.activeRun);
        QCOMPARE(completed.stages.front().status, QStringLiteral("completed"));
        QCOMPARE(completed.stages.front().pieceSeconds, 125LL);
        // Completing a stage moves the order on to the next one without a further call.
        QCOMPARE(completed.currentStage->stageNo, 2LL);
        // The machine is free again.
        const SetupPayload again = awaitTask(admin.startSetup(kMillWithoutMode, QStringLiteral("MILL_05"), 0));
        // No stage number was sent: the start applies to the current stage, now the second.
        QCOMPARE(again.activeRun->stageNo, std::optional<long long>(2));
    }

    void stageCountsAndPieceTimesFollowTheRights()
    {
        StandIn standIn;
        const SetupApi technician = setupApiOf("T001", "tech123");
        // The technician may not fix the stage count of a production workflow, nor change a piece
        // time below. Each right has its own key.
        QCOMPARE(setupRefusalOf(technician.createWorkflow(kMillWithoutMode, QStringLiteral("production"), 2)),
                 QStringLiteral("setup_no_permission"));
        QCOMPARE(setupRefusalOf(technician.updatePieceSeconds(kLathePaused, 1, 60)),
                 QStringLiteral("setup_piece_time_no_permission"));
        const SetupApi admin = setupApiOf("A001", "admin123");
        // The same change that the technician was refused: the admin passes the check of the right
        // and is then stopped by the lock on the piece time of this stage.
        QCOMPARE(setupRefusalOf(admin.updatePieceSeconds(kLathePaused, 1, 60)),
                 QStringLiteral("setup_piece_time_locked"));
        // A production workflow of zero stages is refused even with the right to set the count.
        QCOMPARE(setupRefusalOf(admin.createWorkflow(kMillWithoutMode, QStringLiteral("production"), 0)),
                 QStringLiteral("setup_stage_count_invalid"));
        // The order already works at stage 2, so a count of 1 would cut off the stage at work.
        // Raising it to 4 is accepted next.
        QCOMPARE(setupRefusalOf(admin.updateStageCount(kLathePaused, 1)), QStringLiteral("setup_stage_count_invalid"));
        const SetupPayload longer = awaitTask(admin.updateStageCount(kLathePaused, 4));
        // The list of stages grows with the count, so the added stages are present at once and not
        // only promised by totalStages.
        QCOMPARE(longer.stages.size(), std::size_t(4));
        QCOMPARE(longer.totalStages, std::optional<long long>(4));
        // A sample needs no stage-count right.
        const SetupPayload sample =
            awaitTask(technician.createWorkflow(kMillWithoutMode, QStringLiteral("sample"), {}));
        QCOMPARE(sample.mode, std::optional<QString>(QStringLiteral("sample")));
    }

    void aMachineFaultPausesTheRunAndItsClearWaitsForResume()
    {
        StandIn standIn;
        // One cookie for both clients, so the fault is reported and the order read by the same
        // technician.
        const QString cookie = standInCookie("T001", "tech123");
        const SetupApi api(cookie, QStringLiteral("zh-TW"));
        const MachineFaultApi faults(cookie, QStringLiteral("zh-TW"));
        // MILL_02 is the machine of the running setup, and the fault on it pauses that setup.
        awaitTask(faults.start(kMillRunning, 209, QStringLiteral("MILL_02"), QStringLiteral("A20"), 1,
                               QStringLiteral("setup")));
        const SetupPayload paused = awaitTask(api.lookup(kMillRunning));
        QVERIFY(paused.machineFault.active);
        QCOMPARE(paused.activeRun->timingState, QStringLiteral("fault_paused"));
        QVERIFY(paused.activeRun->timingPaused);
        QCOMPARE(paused.activeRun->faultPauses.size(), std::size_t(1));
        QVERIFY(paused.activeRun->faultPauses.front().isOpen);
        // A paused setup cannot be completed, although its piece time is valid.
        QCOMPARE(setupRefusalOf(api.completeSetup(setupGate(kMillRunning), 60)), QStringLiteral("setup_timing_paused"));

        awaitTask(faults.clear(QStringLiteral("MILL_02")));
        const SetupPayload waiting = awaitTask(api.lookup(kMillRunning));
        // The fault is gone but the run still waits: the machine's state and the run's timing are
        // separate, and clearing the first does not restart the second.
        QVERIFY(!waiting.machineFault.active);
        QCOMPARE(waiting.activeRun->timingState, QStringLiteral("awaiting_resume"));
        QCOMPARE(waiting.activeRun->faultPauses.front().displayState, QStringLiteral("awaiting_resume"));
    }

    void theWaitingSampleIsStartedOnAFreeMillAndCompleted()
    {
        StandIn standIn;
        const SetupApi api = setupApiOf("T001", "tech123");
        const SetupPayload waiting = awaitTask(api.lookup(kMillSampleWaiting));
        QCOMPARE(waiting.mode, std::optional<QString>(QStringLiteral("sample")));
        QVERIFY(!waiting.sampleRun);
        // The order is a sample but nothing has been started, so there is nothing to complete.
        QCOMPARE(setupRefusalOf(api.completeSample(setupGate(kMillSampleWaiting))),
                 QStringLiteral("setup_no_active_sample"));
        QCOMPARE(setupRefusalOf(api.startSample(kMillSampleWaiting, QStringLiteral("MILL_02"))),
                 QStringLiteral("machine_occupied"));
        // MILL_01 is occupied as well, as the table below shows. The key names the mode, so the
        // mode is checked before the machine.
        QCOMPARE(setupRefusalOf(api.startSample(kMillRunning, QStringLiteral("MILL_01"))),
                 QStringLiteral("setup_not_sample"));
        // The name is tidied here in the same way as for a setup start.
        const SetupPayload started = awaitTask(api.startSample(kMillSampleWaiting, QStringLiteral(" mill_05 ")));
        QCOMPARE(started.sampleRun->status, QStringLiteral("in_progress"));
        QCOMPARE(started.sampleRun->machineNo, QStringLiteral("MILL_05"));
        const Json lists = awaitTask(api.homeLists());
        QVERIFY(controlNumbers(lists.at("active")).contains(kMillSampleWaiting));
        // The sample holds its mill now.
        QCOMPARE(setupRefusalOf(api.startSample(kMillSampleWaiting, QStringLiteral("MILL_03"))),
                 QStringLiteral("setup_already_active"));

        const SetupPayload completed = awaitTask(api.completeSample(setupGate(kMillSampleWaiting)));
        QCOMPARE(completed.sampleRun->status, QStringLiteral("completed"));
        // A sample is made once. MILL_01 is occupied here too, and the finished sample is again
        // answered before the machine.
        QCOMPARE(setupRefusalOf(api.startSample(kMillSampleWaiting, QStringLiteral("MILL_01"))),
                 QStringLiteral("setup_sample_already_done"));
    }

    // A start on a machine that a run of any order, a flagged run record or an open fault holds is
    // refused with the server's key, and the job is offered only the free mills.
    void busyAndFaultedMachinesAreRefusedAndNotOffered_data()
    {
        // The machine is tried for a sample and for a setup start, and both must give the key of
        // the row.
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("production running") << "MILL_01"
                                            << "machine_occupied";
        QTest::newRow("setup running") << "MILL_02"
                                       << "machine_occupied";
        // Both a run and a fault hold this mill. The run decides the key, whereas the last row,
        // with a fault alone, gives machine_fault_active.
        QTest::newRow("production stopped by a fault") << "MILL_03"
                                                       << "machine_occupied";
        QTest::newRow("sample running") << "MILL_06"
                                        << "machine_occupied";
        QTest::newRow("stale run record") << "MILL_12"
                                          << "machine_occupied";
        // Not part of the seed: the test body reports this fault before it asks for anything.
        QTest::newRow("fault without a run") << "MILL_08"
                                             << "machine_fault_active";
    }
    void busyAndFaultedMachinesAreRefusedAndNotOffered()
    {
        QFETCH(QString, machine);
        QFETCH(QString, refusal);
        StandIn standIn;
        const QString cookie = standInCookie("A001", "admin123");
        const SetupApi api(cookie, QStringLiteral("zh-TW"));
        // A fault without an order, reported for an idle machine. It is set in every row, so the
        // list of offered mills is the same each time.
        awaitTask(MachineFaultApi(cookie, QStringLiteral("zh-TW"))
                      .start(QString(), 0, QStringLiteral("MILL_08"), QString(), 0, QStringLiteral("idle")));
        QStringList offered;
        for (const SetupMachineOption& option : awaitTask(api.lookup(kMillSampleWaiting)).machines) {
            // The waiting order is a mill order, so no lathe may be offered for it.
            QCOMPARE(option.kind, QStringLiteral("mill"));
            offered << option.code;
        }
        // The lists are compared entry by entry, so the order of the offer counts too. MILL_05 and
        // MILL-5 are two different codes and both must appear.
        QCOMPARE(offered,
                 (QStringList{"MILL_05", "MILL-5", "MILL_07", "MILL_09", "MILL_10", "MILL_11", "MILL_13", "MILL_5_2_3",
                              "MILL_5_2_5"}));
        QCOMPARE(setupRefusalOf(api.startSample(kMillSampleWaiting, machine)), refusal);
        // The order has no workflow yet. It needs one before startSetup, so that the refusal which
        // follows is about the machine.
        awaitTask(api.createWorkflow(kMillWithoutMode, QStringLiteral("production"), 2));
        QCOMPARE(setupRefusalOf(api.startSetup(kMillWithoutMode, machine, 95)), refusal);
        // The refused start must not have left a sample run behind.
        QVERIFY(!awaitTask(api.lookup(kMillSampleWaiting)).sampleRun);
    }

    void aFaultPausesARunningSample()
    {
        StandIn standIn;
        const QString cookie = standInCookie("T001", "tech123");
        const SetupApi api(cookie, QStringLiteral("zh-TW"));
        const MachineFaultApi faults(cookie, QStringLiteral("zh-TW"));
        // The sample has to be running before the fault is reported, since the test is about
        // pausing it.
        awaitTask(api.startSample(kMillSampleWaiting, QStringLiteral("MILL_04")));
        awaitTask(faults.start(kMillSampleWaiting, 210, QStringLiteral("MILL_04"), QStringLiteral("A20"), 0,
                               QStringLiteral("sample")));
        const SetupPayload paused = awaitTask(api.lookup(kMillSampleWaiting));
        QVERIFY(paused.machineFault.active);
        // A sample run keeps its timing and its fault pauses in the same way as a setup run, only
        // under sampleRun.
        QVERIFY(paused.sampleRun->timingPaused);
        QCOMPARE(paused.sampleRun->faultPauses.size(), std::size_t(1));
        // The refusal has the same key as for a paused setup.
        QCOMPARE(setupRefusalOf(api.completeSample(setupGate(kMillSampleWaiting))),
                 QStringLiteral("setup_timing_paused"));
    }

    // The stage at work cannot hold more NG than the order has pieces: beyond them the entry is
    // refused and nothing stored, up to them it is booked.
    void setupNgAboveTheOrderIsRefusedAndNothingStored()
    {
        StandIn standIn;
        const SetupApi technician = setupApiOf("T001", "tech123");
        const std::vector<Json> options = awaitTask(technician.ngOptions());
        // Looks for a reason that does not ask for a note, because the entries below are sent
        // without one and would otherwise be refused for that.
        const auto plain = std::find_if(options.begin(), options.end(),
                                        [](const Json& o) { return !jsonFlag(o, "is_other", FlagRule::TrueOnly); });
        QVERIFY(plain != options.end());
        const long long reason = jsonInt(*plain, "id");
        const SetupPayload seeded = awaitTask(technician.lookup(kLathePaused));
        // The room left is worked out by the client's own count from the payload, so the test also
        // checks that client and server agree on the limit.
        const std::optional<long long> held = setupNgCount(seeded).room();
        QVERIFY(held);
        const long long room = *held;
        // At least 2 are needed for the limit to mean something: with 1 left, a booking of one
        // piece would already be the full amount.
        QVERIFY(room > 1);
        // With room for 5, say, 6 are refused, then 5 are booked, and after that a single piece is
        // refused.
        QCOMPARE(setupRefusalOf(technician.addNg(setupGate(kLathePaused), ngQty(room + 1), ngEntry(reason), {})),
                 QStringLiteral("ng_exceeds_processed"));
        // Looked up again, since a refusal carries no payload that could show whether a record was
        // stored.
        QCOMPARE(awaitTask(technician.lookup(kLathePaused)).ngRecords.size(), seeded.ngRecords.size());
        const SetupPayload full =
            awaitTask(technician.addNg(setupGate(kLathePaused), ngQty(room), ngEntry(reason), {}));
        QCOMPARE(full.ngRecords.size(), seeded.ngRecords.size() + 1);
        // Sent after the room is used up, so it shows that the booked record counts towards the
        // limit.
        QCOMPARE(setupRefusalOf(technician.addNg(setupGate(kLathePaused), ngQty(1), ngEntry(reason), {})),
                 QStringLiteral("ng_exceeds_processed"));
        QCOMPARE(awaitTask(technician.lookup(kLathePaused)).ngRecords.size(), full.ngRecords.size());
    }

    void setupNgIsAddedAndVoidedByTheRights()
    {
        StandIn standIn;
        const SetupApi technician = setupApiOf("T001", "tech123");
        const std::vector<Json> options = awaitTask(technician.ngOptions());
        // The active setup reasons; one asks for a note.
        QVERIFY(options.size() >= 3);
        // Exactly one reason asks for a note. The search below dereferences its result and relies
        // on this check.
        QCOMPARE(std::count_if(options.begin(), options.end(),
                               [](const Json& o) { return jsonFlag(o, "is_other", FlagRule::TrueOnly); }),
                 1);
        const long long other =
            jsonInt(*std::find_if(options.begin(), options.end(),
                                  [](const Json& o) { return jsonFlag(o, "is_other", FlagRule::TrueOnly); }),
                    "id");

        const SetupPayload seeded = awaitTask(technician.lookup(kLathePaused));
        // The seed has a record that is already voided, and it is still delivered in the list with
        // its flag.
        QVERIFY(jsonFlag(ngRecord(seeded, 72), "is_voided", FlagRule::TrueOnly));
        QCOMPARE(jsonInt(ngRecord(seeded, 73), "stage_no"), 2LL);
        QVERIFY(!jsonFlag(ngRecord(seeded, 71), "can_void", FlagRule::TrueOnly)); // not the technician's right

        // This reason is valid but wants a note, and none is sent.
        QCOMPARE(setupRefusalOf(technician.addNg(setupGate(kLathePaused), ngQty(1), ngEntry(other), {})),
                 QStringLiteral("setup_ng_note_required"));
        // The id is given but is not accepted for a setup entry, and the answer is the same key as
        // for a missing reason.
        QCOMPARE(setupRefusalOf(technician.addNg(setupGate(kLathePaused), ngQty(1), ngEntry(4), {})),
                 QStringLiteral("setup_ng_reason_required"));
        QCOMPARE(setupRefusalOf(technician.addNg(setupGate(kLathePaused), ngQty(0), ngEntry(1), {})),
                 QStringLiteral("setup_ng_qty_invalid"));
        // The same reason with a note goes through. Stage and machine are not sent; the server
        // takes them from the setup at work, as the checks below show.
        const SetupPayload added =
            awaitTask(technician.addNg(setupGate(kLathePaused), ngQty(2), ngEntry(other), QStringLiteral("刀具崩裂")));
        // The new record is expected at the end of the list.
        const Json record = added.ngRecords.back();
        QCOMPARE(jsonInt(record, "stage_no"), 2LL); // the stage at work
        QCOMPARE(jsonInt(record, "quantity"), 2LL);
        QCOMPARE(jsonText(record, "machine_no"), QStringLiteral("LATHE_02"));
        // Having entered the record does not give the right to void it: the technician is refused
        // even for the one just added.
        QCOMPARE(setupRefusalOf(
                     technician.voidNg(setupGate(kLathePaused), setupRecord(kLathePaused, jsonInt(record, "id")))),
                 QStringLiteral("ng_void_no_permission"));

        const SetupApi admin = setupApiOf("A001", "admin123");
        // can_void depends on the caller: it was false for this same record when the technician
        // looked.
        QVERIFY(jsonFlag(ngRecord(awaitTask(admin.lookup(kLathePaused)), 71), "can_void", FlagRule::TrueOnly));
        const SetupPayload voided = awaitTask(admin.voidNg(setupGate(kLathePaused), setupRecord(kLathePaused, 71)));
        // Voiding marks the record and does not remove it. Its quantity can still be shown, and
        // can_void turns false even for the admin.
        QVERIFY(jsonFlag(ngRecord(voided, 71), "is_voided", FlagRule::TrueOnly));
        QVERIFY(!jsonFlag(ngRecord(voided, 71), "can_void", FlagRule::TrueOnly));
        QCOMPARE(jsonInt(ngRecord(voided, 71), "display_quantity"), 2LL);
        // A second void is refused with its own key, so repeating the call cannot pass unnoticed.
        QCOMPARE(setupRefusalOf(admin.voidNg(setupGate(kLathePaused), setupRecord(kLathePaused, 71))),
                 QStringLiteral("ng_already_voided"));
    }
};

TOVRA_TEST(SetupRoutesTest)
#include "setup_routes_test.moc"
