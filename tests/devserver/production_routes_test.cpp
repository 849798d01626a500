#include "core/auth/sign_in_requests.h"
#include "core/base/taipei_time.h"
#include "core/net/json_read.h"
#include "core/net/server_config.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <set>

// The production client against the stand-in's running lathe and mill stages.
class ProductionRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // The server hands back runs in an order the test does not rely on: every run is matched to
    // its expectation by run id.
    void overdueActiveNamesEveryRunningStageWithItsStage()
    {
        // The value start returns becomes the port of the URL. The server is declared before the
        // URL guard, so the guard is destroyed first and the server outlives it.
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionOverdueActiveResult result =
            awaitTask(signedInApi<ProductionApi>("T001", "tech123").overdueActive());

        // What one run must report: the stage it stands at, the stages passed on the way including
        // that one, and the lower bound of its lateness in minutes.
        struct Expected {
            QString stage;
            QStringList reached;
            long long leastMinutes;
        };
        // The reached stages add up: a run at overdue20 has also passed due and delay10, and the
        // last entry of the list is the current stage. Run 603 is at least 35 minutes late, so it
        // lists all three.
        const std::map<long long, Expected> expected{
            {601, {"due", {"due"}, 3}},
            {602, {"delay10", {"due", "delay10"}, 14}},
            {603, {"overdue20", {"due", "delay10", "overdue20"}, 35}},
        };
        // Run 604 stands paused by its mill's fault: a paused run reminds of nothing.
        QCOMPARE(result.runs.size(), expected.size());
        // Both counts cover the same three runs, so the paused run 604 must be missing from the
        // counts as well as from the list.
        QCOMPARE(result.incompleteCount, 3LL);
        QCOMPARE(result.overdueCount, 3LL);
        for (const ProductionOverdueRun& run : result.runs) {
            // A failed QVERIFY leaves the test, so an unknown run id is reported here and never
            // reaches at(), which would throw for it.
            QVERIFY(expected.count(run.runId));
            const Expected& want = expected.at(run.runId);
            QCOMPARE(run.reminderStage, want.stage);
            QCOMPARE(run.reachedStages, want.reached);
            // Minutes count from the stand-in's start; a slow run adds a few.
            QVERIFY(run.minutesAfterExpected >= want.leastMinutes && run.minutesAfterExpected < want.leastMinutes + 5);
            // The client's own reading of the expected end has to agree with the stage the server
            // reports. All three expected stages are non-empty, so the end must count as reached
            // for each run.
            QCOMPARE(isExpectedEndReachedTaipei(run.expectedEndAt), !want.stage.isEmpty());
            QVERIFY(!run.controlNo.isEmpty() && !run.drawingNo.isEmpty() && !run.machineNo.isEmpty());
            QCOMPARE(run.stageNo, 1LL);
        }
    }

    // The job screen names a running stage's starter from the stage, the run screen from its run:
    // neither may be unrecorded. A machine outside the client's catalog has no name but the
    // server's.
    void runningStagesNameTheirStarterAndEveryMachineIsNamed()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const auto worker = signedInApi<ProductionApi>("W001", "worker123");
        const Json lists = awaitTask(worker.homeLists());
        // Counts the stages whose starter was really checked. Without it the test would also pass
        // if the lists held no running stage.
        int running = 0;
        bool lathe08 = false;
        for (const Json& entry : jsonObjectList(lists, "active")) {
            const QString controlNo = jsonText(entry, "control_no");
            QVERIFY2(!jsonText(entry, "machine_label").isEmpty(), qPrintable(controlNo));
            // One machine is compared with its exact label, because the check above would accept
            // any text that is not empty.
            if (jsonText(entry, "machine_no") == QStringLiteral("LATHE_08")) {
                // In the worker's Vietnamese, as the stand-in's machine names have it.
                QCOMPARE(jsonText(entry, "machine_label"), QStringLiteral("Máy tiện số 8"));
                lathe08 = true;
            }
            // The list entry carries no stages, so the order is looked up to reach them.
            const ProductionPayload payload = awaitTask(worker.lookup(controlNo));
            for (const ProductionStageInfo& stage : payload.stages) {
                // Only stages at work are checked. A stage without an active run, or whose status
                // is something other than in_progress, is passed over and not counted.
                if (!stage.activeRun || stage.productionStatus != QStringLiteral("in_progress")) {
                    continue;
                }
                ++running;
                QVERIFY2(!stage.startedByName.isEmpty(), qPrintable(controlNo));
                QVERIFY(stage.startedAt.has_value());
            }
        }
        // Proves that the label comparison inside the loop took place, since it is skipped
        // silently when LATHE_08 is not listed.
        QVERIFY(lathe08);
        QVERIFY(running >= 3);
    }

    // The same order is looked up by two accounts, so a difference in canEditQuantity can come
    // only from who asks.
    void aLookupCarriesWhatTheServerDecidesPerStageAndTheCallersRight()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionPayload admin =
            awaitTask(signedInApi<ProductionApi>("A001", "admin123").lookup(QStringLiteral("JC20261102-021")));
        QCOMPARE(admin.job.controlNo, QStringLiteral("JC20261102-021"));
        QCOMPARE(admin.job.drawingNo, QStringLiteral("DWG-5510-L"));
        QVERIFY(admin.canEditQuantity);
        // The size is checked before the stages are indexed: a failed QCOMPARE leaves the test, so
        // stages[0] and stages[1] exist below.
        QCOMPARE(admin.stages.size(), std::size_t(3));
        // canStart stays true although a fault is active, so it does not tell alone whether a
        // start will go through. The row "fault on the lathe" further down starts this very stage
        // and is refused with machine_fault_active.
        const ProductionStageInfo& first = admin.stages[0];
        // Set up, pieces to make, but its lathe has a fault.
        QVERIFY(first.setupCompleted && first.canStart && first.faultActive);
        QCOMPARE(first.pieceSeconds, 125LL);
        QCOMPARE(first.completedRuns.size(), std::size_t(3));
        // The second stage is the opposite case: its setup is not completed, and canStart is false
        // for it.
        QVERIFY(!admin.stages[1].setupCompleted && !admin.stages[1].canStart);

        const ProductionPayload worker =
            awaitTask(signedInApi<ProductionApi>("W001", "worker123").lookup(QStringLiteral("JC20261102-021")));
        QVERIFY(!worker.canEditQuantity);
        // The pattern for refusals in this class: QFAIL returns from the test if the call
        // succeeds, and the catch compares the key. An exception of another type is not caught
        // here and so cannot pass for the expected refusal.
        try {
            awaitTask(signedInApi<ProductionApi>("W001", "worker123").lookup(QStringLiteral("JC-NONE")));
            QFAIL("an unknown order was found");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("job_not_found"));
        }
    }

    // The run screen shows "stage n of total": every order the home lists names its stage count.
    void everyListedOrderNamesItsStageCount()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi api = signedInApi<ProductionApi>("A001", "admin123");
        const Json lists = awaitTask(api.homeLists());
        // A set, because an order may stand in both lists and one lookup for it is enough.
        std::set<QString> orders;
        for (const char* list : {"active", "recent"}) {
            for (const Json& entry : jsonObjectList(lists, list)) {
                orders.insert(jsonText(entry, "control_no"));
            }
        }
        // Keeps the loop below from passing on empty or nearly empty lists.
        QVERIFY(orders.size() > 5);
        for (const QString& controlNo : orders) {
            const ProductionPayload payload = awaitTask(api.lookup(controlNo));
            // A missing total becomes 0 and fails here, with the order number in the message. The
            // dereference in the loop below relies on this check having left the test in that
            // case.
            QVERIFY2(payload.totalStages.value_or(0) > 0, qPrintable(controlNo));
            for (const ProductionStageInfo& stage : payload.stages) {
                QVERIFY2(stage.stageNo <= *payload.totalStages, qPrintable(controlNo));
            }
        }
    }

    // The reminders are gathered in a map and compared whole, so a missing order, an extra one and
    // a wrong stage all fail in the same comparison.
    void homeListsNameTheRunningStagesWithTheirReminderAndTheOthersAsRecent()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const Json lists = awaitTask(signedInApi<ProductionApi>("W001", "worker123").homeLists());
        std::map<QString, QString> reminders;
        for (const Json& entry : lists["active"]) {
            // Orders whose run is paused are listed with in_progress too. What sets them apart in
            // this list is the empty reminder stage.
            QCOMPARE(jsonText(entry, "status"), QStringLiteral("in_progress"));
            reminders[jsonText(entry, "control_no")] = jsonText(entry, "reminder_stage");
        }
        // An empty text means that no reminder is due, either because the run is paused or because
        // its expected end is still ahead. The order must still be present with that empty value.
        const std::map<QString, QString> expected{{"JC20261105-031", "due"},
                                                  {"JC20261105-032", "delay10"},
                                                  {"JC20261105-033", "overdue20"},
                                                  {"JC20261105-034", ""},
                                                  // Paused for field work: no reminder while paused.
                                                  {"JC20261107-041", ""},
                                                  {"JC20261107-042", ""},
                                                  // stopped for an abnormal reason, due in hours
                                                  {"JC20261215-061", ""},
                                                  {"JC20261215-062", ""}};
        QCOMPARE(reminders, expected);
        QStringList recent;
        for (const Json& entry : lists["recent"]) {
            recent << jsonText(entry, "control_no");
        }
        // Sorted so that the comparison does not depend on the order in which the server lists
        // them.
        recent.sort();
        QCOMPARE(recent, (QStringList{"JC20261028-011", "JC20261102-021"}));
    }

    void aStartRunsOnceAndASecondStartIsRefused()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi api = signedInApi<ProductionApi>("W001", "worker123");
        const QString controlNo = QStringLiteral("JC20261105-033");
        // The call starts stage 2 with 9 planned pieces and names no machine. The answer is the
        // whole payload after the start, so no further lookup is needed to see the new run.
        const ProductionPayload started = awaitTask(api.startRun(controlNo, 2, 2, 9));
        const ProductionStageInfo& stage = started.stages[1];
        QVERIFY(stage.activeRun);
        // The machine was not part of the request: the server took the one the stage was set up
        // on.
        QCOMPARE(stage.activeRun->machineNo, QStringLiteral("LATHE_09"));
        QCOMPARE(stage.activeRun->plannedQty, 9LL);
        QCOMPARE(stage.activeRun->status, QStringLiteral("in_progress"));
        // The new run has an id above the seeded runs 601 to 604, so it cannot be mistaken for one
        // of them.
        QVERIFY(stage.activeRun->id > 700);
        QVERIFY(!stage.canStart);
        try {
            // Exactly the same arguments again: what is refused is not the request itself but a
            // second active run on the stage.
            awaitTask(api.startRun(controlNo, 2, 2, 9));
            QFAIL("a second start went through");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("prod_already_active"));
        }
    }

    // The lathe the stage was set up on is held by a run record the server keeps: no start.
    void aStartOnAHeldMachineIsRefused()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        {
            // The server's state is shared with the code that answers requests, so it is changed
            // under its mutex. The inner block ends the lock before a request is sent, so this
            // thread does not wait for an answer while holding it.
            std::lock_guard lock(server.state().mutex);
            // The record belongs to another order and to setup work, yet it has to block a
            // production start: what counts is the machine code. LATHE_09 is the lathe on which
            // aStartRunsOnceAndASecondStartIsRefused starts this same stage.
            server.state().flaggedRuns.push_back(Json{{"work_type", "setup"},
                                                      {"run_id", 9100},
                                                      {"machine_code", "LATHE_09"},
                                                      {"control_no", "JC20261028-011"},
                                                      {"anomaly_flags", Json::array({"no_heartbeat_24h"})}});
        }
        const ProductionApi api = signedInApi<ProductionApi>("A001", "admin123");
        try {
            awaitTask(api.startRun(QStringLiteral("JC20261105-033"), 2, 1, 5));
            QFAIL("the start went through");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("machine_occupied"));
        }
        try {
            // The last argument asks for another machine than the stage's own. LATHE_03 is taken
            // by a seeded run, so choosing a machine by hand does not get round the check.
            awaitTask(api.startRun(QStringLiteral("JC20261105-033"), 2, 1, 5, QStringLiteral("LATHE_03")));
            QFAIL("the start on a running lathe went through");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("machine_occupied"));
        }
    }

    // Qt Test pairs this slot with startsTheServerRefuses by the _data ending. Values are streamed
    // in the order of the columns, and the LL suffix is needed because the type has to match the
    // long long column.
    void startsTheServerRefuses_data()
    {
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<long long>("stageNo");
        QTest::addColumn<long long>("planned");
        QTest::addColumn<QString>("key");
        QTest::newRow("fault on the lathe") << "JC20261102-021" << 1LL << 5LL << "machine_fault_active";
        QTest::newRow("setup not done") << "JC20261102-021" << 2LL << 5LL << "prod_cannot_run_setup_incomplete";
        // The stage also has no pieces to make yet, but the missing piece time is answered first.
        // The test on the piece time below shows the second refusal once the time is entered.
        QTest::newRow("no piece time") << "JC20261105-032" << 2LL << 5LL << "production_piece_time_missing";
        QTest::newRow("nothing planned") << "JC20261105-033" << 2LL << 0LL << "prod_qty_invalid";
        // The same stage accepts 9 pieces in aStartRunsOnceAndASecondStartIsRefused, so only the
        // quantity is at fault in this row.
        QTest::newRow("more than available") << "JC20261105-033" << 2LL << 81LL << "prod_qty_exceeds_available";
        QTest::newRow("running") << "JC20261105-031" << 1LL << 5LL << "prod_already_active";
    }
    void startsTheServerRefuses()
    {
        QFETCH(QString, controlNo);
        QFETCH(long long, stageNo);
        QFETCH(long long, planned);
        QFETCH(QString, key);
        // Every row gets a new server, so the rows do not depend on each other or on their order.
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        try {
            awaitTask(signedInApi<ProductionApi>("A001", "admin123").startRun(controlNo, stageNo, 1, planned));
            QFAIL("the start went through");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, key);
        }
    }

    // A stage set up without a piece time cannot start; the time entered on its setup is the one
    // production reads, and the refusal moves on to what the stage has to make.
    void aPieceTimeEnteredOnTheSetupIsProductions()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const QString controlNo = QStringLiteral("JC20261105-032");
        const ProductionApi production = signedInApi<ProductionApi>("A001", "admin123");
        // Looks the order up anew on each call, so a value written in between is seen. It gives -1
        // when there is no stage 2, which keeps that case apart from 0, the value of a stage
        // without a piece time.
        const auto stageTwo = [&] {
            const ProductionPayload payload = awaitTask(production.lookup(controlNo));
            const auto stage = std::find_if(payload.stages.begin(), payload.stages.end(),
                                            [](const ProductionStageInfo& one) { return one.stageNo == 2; });
            return stage == payload.stages.end() ? -1LL : stage->pieceSeconds;
        };
        QCOMPARE(stageTwo(), 0LL);
        // Written through the setup client and read back through the production client: both work
        // on the same stored time.
        awaitTask(signedInApi<SetupApi>("A001", "admin123").updatePieceSeconds(controlNo, 2, 75));
        QCOMPARE(stageTwo(), 75LL);
        try {
            // The same start is refused with production_piece_time_missing in the table above. The
            // new key shows that the piece time check is now passed and the quantity check
            // reached.
            awaitTask(production.startRun(controlNo, 2, 1, 5));
            QFAIL("the start went through with nothing made before it");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("prod_qty_exceeds_available"));
        }
    }

    void aCorrectionWantsTheRightCountsTheRecordsAndKeepsAnAudit()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const QString controlNo = QStringLiteral("JC20261102-021");
        try {
            // Sent first, so that the audit count further down also shows that this refused
            // correction left nothing behind.
            awaitTask(signedInApi<ProductionApi>("W001", "worker123")
                          .updateCompletedQty(controlNo, 5, 20, QStringLiteral("x")));
            QFAIL("a correction without the right went through");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("prod_qty_no_permission"));
        }
        const ProductionApi admin = signedInApi<ProductionApi>("A001", "admin123");
        // Run 5 has one NG record of 1 piece.
        try {
            // Zero pieces with 1 NG would leave -1 good ones. The key names the NG and not the
            // quantity, unlike a start with zero pieces.
            awaitTask(admin.updateCompletedQty(controlNo, 5, 0, QStringLiteral("x")));
            QFAIL("fewer pieces than NG went through");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("prod_ng_exceeds_processed"));
        }
        const ProductionPayload corrected =
            awaitTask(admin.updateCompletedQty(controlNo, 5, 20, QStringLiteral(" 複點 ")));
        const ProductionStageInfo& stage = corrected.stages[0];
        // The run is searched by its id, since its place among the completed runs is not part of
        // what is tested.
        const auto run = std::find_if(stage.completedRuns.begin(), stage.completedRuns.end(),
                                      [](const ProductionRunInfo& candidate) { return candidate.id == 5; });
        QVERIFY(run != stage.completedRuns.end());
        QCOMPARE(run->processedQty, 20LL);
        // Good pieces are derived from the new quantity less the NG already recorded: 20 - 1 = 19.
        QCOMPARE(run->goodQty, 19LL);
        QVERIFY(run->qtyModified);
        // Three corrections were sent and one was accepted, so one audit entry is expected.
        QCOMPARE(run->qtyAudits.size(), std::size_t(1));
        // The reason was sent with a blank on either side and is stored without them.
        QCOMPARE(jsonText(run->qtyAudits[0], "reason"), QStringLiteral("複點"));
        QCOMPARE(jsonText(run->qtyAudits[0], "before_good_qty"), QStringLiteral("16"));
        QCOMPARE(jsonText(run->qtyAudits[0], "after_good_qty"), QStringLiteral("19"));
        // The stage's good pieces follow: 40 before, three more now.
        QCOMPARE(stage.goodQty, 43LL);
    }

    void overdueActiveWantsASession()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        try {
            // Built with an empty session instead of a signed-in one. The language is still given,
            // so the session is the only thing missing.
            awaitTask(ProductionApi(QString(), QStringLiteral("zh-TW")).overdueActive());
            QFAIL("a request without a session was answered");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("login_required"));
        }
    }
};

// The class is defined in a .cpp file and carries Q_OBJECT, so the moc output included below has
// to follow the full class definition.
TOVRA_TEST(ProductionRoutesTest)

#include "production_routes_test.moc"
