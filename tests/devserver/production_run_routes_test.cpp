#include "core/auth/sign_in_requests.h"
#include "core/base/taipei_time.h"
#include "core/machine_fault/machine_fault_api.h"
#include "core/net/server_config.h"
#include "core/production/production_api.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/ng_gate.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>

#include <set>

namespace {

// Signs in over the real login route and keeps the part of the set-cookie value before the first
// semicolon: "a=b; Path=/" gives "a=b". A reply without a cookie gives an empty session, which
// shows up as refusals in the calls that follow.
QString sessionOf(const char* account, const char* password)
{
    const PasswordLoginReply reply =
        awaitTask(postPasswordLogin(QString::fromLatin1(account), QString::fromLatin1(password), false));
    return reply.setCookie.value_or(QString()).section(QLatin1Char(';'), 0, 0);
}

// Signs in anew on every call. A test that needs one session for two clients calls sessionOf
// itself.
ProductionApi productionAs(const char* account, const char* password)
{
    return ProductionApi(sessionOf(account, password), QStringLiteral("zh-TW"));
}

// The result refers into the payload. When the payload is a temporary, the caller must copy the
// run, as the tests do with a ProductionRunInfo value; a reference is kept only where the payload
// has a name. Throws when the stage is missing or has no active run.
const ProductionRunInfo& runOf(const ProductionPayload& payload, long long stageNo = 1)
{
    for (const ProductionStageInfo& stage : payload.stages) {
        if (stage.stageNo == stageNo && stage.activeRun) {
            return *stage.activeRun;
        }
    }
    throw std::runtime_error("no run");
}

// Gives an empty string when the request succeeds, so a comparison with an expected key fails then
// too. Other exceptions pass through to the test.
QString runRefusalOf(QCoro::Task<ProductionPayload> request)
{
    try {
        awaitTask(std::move(request));
    } catch (const ProductionApiException& refused) {
        return refused.messageKey;
    }
    return QString();
}

// The tests write the run ids as literals beside these order numbers, so an order and its run have
// to be changed together.
const QString kOverdue = QStringLiteral("JC20261105-033");      // run 603 on LATHE_05, 35 minutes past
const QString kPausedBefore = QStringLiteral("JC20261105-032"); // run 602 on MILL_01
const QString kFaulted = QStringLiteral("JC20261105-034");      // run 604 on MILL_03

} // namespace

// The stand-in's run writes: abnormal pauses, completion, and the fault pausing the run.
class ProductionRunRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void aRepeatedRequestIdMakesNoSecondPauseAndResumeMovesTheExpectedEnd()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi api = productionAs("W001", "worker123");
        // A copy, because the payload is gone at the end of this statement and the expected end is
        // compared with the resumed run much later.
        const ProductionRunInfo before = runOf(awaitTask(api.lookup(kOverdue)));
        QCOMPARE(before.id, 603LL);
        QCOMPARE(before.reminderStage, QStringLiteral("overdue20"));
        const QString id = QStringLiteral("abn_start_603_1");
        // The machine is sent in lower case with blanks around it and must still match LATHE_05.
        const ProductionPayload paused = awaitTask(api.startAbnormal(
            kOverdue, 603, QStringLiteral(" lathe_05 "), QStringLiteral("tool_wear"), QStringLiteral("換刀"), id));
        const ProductionRunInfo& run = runOf(paused);
        QCOMPARE(run.timingState, QStringLiteral("abnormal_paused"));
        QVERIFY(run.isAbnormalPaused() && run.expectedEndPaused);
        QCOMPARE(run.abnormalPauses.size(), std::size_t(1));
        QCOMPARE(run.currentAbnormal->reasonLabelKey, QStringLiteral("prod_abnormal_reason_tool_wear"));
        // The same request id with another reason and no note: the server answers with the state
        // it has and opens no second pause. This lets a client repeat a request whose answer it
        // never received.
        const ProductionPayload again = awaitTask(
            api.startAbnormal(kOverdue, 603, QStringLiteral("LATHE_05"), QStringLiteral("tool_break"), QString(), id));
        QCOMPARE(runOf(again).abnormalPauses.size(), std::size_t(1));
        // With a new id the request is a new one, and the open pause refuses it. The repeat above
        // was answered although that pause was open, so a known id is settled before this check.
        QCOMPARE(runRefusalOf(api.startAbnormal(kOverdue, 603, QStringLiteral("LATHE_05"), QStringLiteral("tool_break"),
                                                QString(), QStringLiteral("abn_start_603_2"))),
                 QStringLiteral("prod_abnormal_already_active"));
        // The quantities are valid; the open pause alone stops the completion.
        QCOMPARE(runRefusalOf(api.completeRun(productionGate(kOverdue), 603, 80, ngQty(0))),
                 QStringLiteral("prod_abnormal_active"));
        // Paused runs remind of nothing.
        for (const ProductionOverdueRun& overdue : awaitTask(api.overdueActive()).runs) {
            QVERIFY(overdue.runId != 603);
        }

        const ProductionPayload resumed = awaitTask(api.resumeAbnormal(kOverdue, 603, QStringLiteral("LATHE_05"),
                                                                       QStringLiteral("abn_resume_603_1"), QString()));
        const ProductionRunInfo& after = runOf(resumed);
        QCOMPARE(after.timingState, QStringLiteral("running"));
        QVERIFY(!after.timingPaused && !after.isAbnormalPaused());
        QCOMPARE(after.abnormalPauses.front().resumedAt.has_value(), true);
        QVERIFY(!after.abnormalPauses.front().isOpen);
        // Equality is allowed, because the pause lasted hardly any time and may not move the
        // expected end by a visible amount.
        QVERIFY(*parseTaipeiDateTime(after.expectedEndAt.value_or(QString()))
                >= *parseTaipeiDateTime(before.expectedEndAt.value_or(QString())));
        // Repeating the resume with its id is answered as well, although no pause is open any
        // more. The machine is left empty this time and is not asked for.
        QCOMPARE(runOf(awaitTask(
                           api.resumeAbnormal(kOverdue, 603, QString(), QStringLiteral("abn_resume_603_1"), QString())))
                     .abnormalPauses.size(),
                 std::size_t(1));
        // A new id with nothing paused is refused, the counterpart of the second pause above.
        QCOMPARE(
            runRefusalOf(api.resumeAbnormal(kOverdue, 603, QString(), QStringLiteral("abn_resume_603_2"), QString())),
            QStringLiteral("prod_abnormal_not_active"));
    }

    // Each row has one thing wrong. The last two leave the machine empty, which the server
    // accepts, so that the reason or the note is what gets refused.
    void pausesTheServerRefuses_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("key");
        QTest::newRow("another machine") << "LATHE_01"
                                         << "tool_wear" << QString() << "prod_abnormal_machine_mismatch";
        // The note is a single blank, which counts as no note.
        QTest::newRow("other without note") << ""
                                            << "other"
                                            << " "
                                            << "prod_abnormal_other_note_required";
        QTest::newRow("unknown reason") << ""
                                        << "coffee" << QString() << "prod_save_failed";
    }
    void pausesTheServerRefuses()
    {
        QFETCH(QString, machine);
        QFETCH(QString, reason);
        QFETCH(QString, note);
        QFETCH(QString, key);
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi api = productionAs("A001", "admin123");
        QCOMPARE(
            runRefusalOf(api.startAbnormal(kOverdue, 603, machine, reason, note, QStringLiteral("abn_start_603_9"))),
            key);
        // A refusal must leave the run untouched, so the order is read again and may show no
        // pause.
        QVERIFY(runOf(awaitTask(api.lookup(kOverdue))).abnormalPauses.empty());
    }

    void aCompletionFinishesTheStageAndFeedsTheNextOne()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi api = productionAs("A001", "admin123");
        // 11 NG out of 10 pieces is refused, and so are zero pieces below. Both leave the run
        // active, or the completion after them could not succeed.
        QCOMPARE(runRefusalOf(api.completeRun(productionGate(kOverdue), 603, 10, ngQty(11))),
                 QStringLiteral("prod_ng_exceeds_processed"));
        QCOMPARE(runRefusalOf(api.completeRun(productionGate(kOverdue), 603, 0, ngQty(0))),
                 QStringLiteral("prod_qty_invalid"));
        const ProductionPayload done = awaitTask(api.completeRun(productionGate(kOverdue), 603, 80, ngQty(2)));
        const ProductionStageInfo& first = done.stages[0];
        QVERIFY(!first.activeRun);
        QCOMPARE(first.productionStatus, QStringLiteral("completed"));
        // Nothing is left to make at the first stage: 120 - 40 - 80 = 0. NG pieces count as
        // processed, so the 2 NG do not come back as available.
        QCOMPARE(first.availableQty, 0LL);
        // Yesterday's run made 40 good of the 120 pieces, this one 78.
        QCOMPARE(first.goodQty, 118LL);
        QCOMPARE(first.ngQty, 2LL);
        // Yesterday's run and this one; the finished run has moved from the active run to the
        // completed ones.
        QCOMPARE(first.completedRuns.size(), std::size_t(2));
        const auto completed = std::find_if(first.completedRuns.begin(), first.completedRuns.end(),
                                            [](const ProductionRunInfo& run) { return run.id == 603; });
        QVERIFY(completed != first.completedRuns.end());
        QCOMPARE(completed->goodQty, 78LL);
        QCOMPARE(completed->status, QStringLiteral("completed"));
        // The next stage can make what the first made good, and no more.
        QCOMPARE(done.stages[1].availableQty, 118LL);
        // One piece above the 118 available, right at the limit.
        QCOMPARE(runRefusalOf(api.startRun(kOverdue, 2, 1, 119)), QStringLiteral("prod_qty_exceeds_available"));
        // The run is no longer active, so completing it twice is refused and its pieces are not
        // booked again.
        QCOMPARE(runRefusalOf(api.completeRun(productionGate(kOverdue), 603, 80, ngQty(0))),
                 QStringLiteral("prod_no_active_run"));
        for (const ProductionOverdueRun& overdue : awaitTask(api.overdueActive()).runs) {
            QVERIFY(overdue.runId != 603);
        }
    }

    void aFaultPausesTheRunOnItsMachineAndItsClearingLeavesItWaiting()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        // One session serves both clients, so the fault and the lookups come from the same
        // signed-in user.
        const QString session = sessionOf("A001", "admin123");
        const ProductionApi api(session, QStringLiteral("zh-TW"));
        const MachineFaultApi faults(session, QStringLiteral("zh-TW"));
        // The seeded run of this order works on LATHE_03, which ties the fault to the run. The run
        // itself is not named in the call.
        awaitTask(faults.start(QStringLiteral("JC20261105-031"), 205, QStringLiteral("LATHE_03"),
                               QStringLiteral("車床"), 1, QStringLiteral("production")));
        // The fault client changed the run indirectly, so the order is looked up to see the
        // effect.
        const ProductionPayload paused = awaitTask(api.lookup(QStringLiteral("JC20261105-031")));
        QVERIFY(paused.machineFault.active);
        QCOMPARE(runOf(paused).timingState, QStringLiteral("fault_paused"));
        QCOMPARE(runOf(paused).faultPauses.size(), std::size_t(1));
        QVERIFY(runOf(paused).faultPauses.front().isOpen);
        awaitTask(faults.clear(QStringLiteral("LATHE_03")));
        const ProductionRunInfo waiting = runOf(awaitTask(api.lookup(QStringLiteral("JC20261105-031"))));
        // Clearing the fault does not set the run going again: its time stays paused until someone
        // resumes it.
        QCOMPARE(waiting.timingState, QStringLiteral("awaiting_resume"));
        QVERIFY(waiting.timingPaused);
        QCOMPARE(waiting.faultPauses.front().displayState, QStringLiteral("awaiting_resume"));
    }

    void theSeedHasAPauseHistoryAndAFaultPausedRun()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const ProductionApi api = productionAs("W001", "worker123");
        // This order's run was paused twice and goes on running, so both pauses have to be closed.
        const ProductionRunInfo history = runOf(awaitTask(api.lookup(kPausedBefore)));
        QCOMPARE(history.abnormalPauses.size(), std::size_t(2));
        QVERIFY(!history.isAbnormalPaused());
        // 12 minutes, which is 720 seconds.
        QCOMPARE(history.abnormalPauses[0].wallPauseSeconds, 12LL * 60);
        QCOMPARE(history.timingState, QStringLiteral("running"));
        // Read from the server's own state and not from an answer, because the ids are compared
        // with the counter the server keeps there.
        const Json abnormalIds =
            server.state()
                .machineWork[kPausedBefore.toStdString()]["production"]["stages"][0]["active_run"]["abnormal_pauses"];
        std::set<long long> ids;
        for (const Json& pause : abnormalIds) {
            ids.insert(pause.at("abnormal_id").get<long long>());
        }
        // The set drops duplicates, so two entries mean that the two pauses have different ids.
        // The check also makes sure that begin and rbegin below have something to point to.
        QCOMPARE(ids.size(), std::size_t(2));
        // The counter must be past the seeded ids, or a new pause could be given an id that is
        // already in use.
        QVERIFY(*ids.begin() >= 1 && *ids.rbegin() < server.state().nextAbnormalId);

        const ProductionPayload faulted = awaitTask(api.lookup(kFaulted));
        QVERIFY(faulted.machineFault.active);
        QCOMPARE(runOf(faulted).timingState, QStringLiteral("fault_paused"));
        // The pause leaves the planned quantity of the run as it was.
        QCOMPARE(runOf(faulted).plannedQty, 80LL);
    }
};

TOVRA_TEST(ProductionRunRoutesTest)
#include "production_run_routes_test.moc"
