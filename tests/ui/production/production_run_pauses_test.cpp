/*
 * Drives the run screen through pauses, resumes, fault reports and fault clearings against a
 * scripted server, and checks what it sends, what it shows and which run ids its change signals
 * name. Each test scripts the replies, pushes the page, clicks a button on it and then answers the
 * dialog that opens. Replies arrive through the event loop, so a check on their effect retries
 * first and the plain checks after it rely on that wait. The fixed clock is shared by the whole
 * process and is taken out again after each test.
 */
#include "core/base/clock.h"
#include "core/l10n/duration_format.h"
#include "support/test_registry.h"
#include "ui/production/production_run_scene.h"
#include "ui/toolkit/navigator.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

using namespace std::chrono;

namespace {

// Installs a clock that stands still at this time, in milliseconds since the epoch, until the next
// install. The request ids end in these milliseconds, so a test has to set the time before it
// pauses.
void setClockMs(long long ms)
{
    Clock::install(std::make_unique<FixedClock>(system_clock::time_point(milliseconds(ms))));
}

// Picks the reason in the pause dialog and confirms.
void pauseFor(const char* reason, const QString& note = {})
{
    QDialog* dialog = shownDialog("abnormalReasonDialog");
    QVERIFY(dialog);
    // The radio buttons are named after the reason codes, so the name clicked here is also the
    // reason_code that is sent.
    dialog->findChild<QRadioButton*>(QString::fromLatin1(reason))->click();
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("noteField"))->setPlainText(note);
    clickIn(dialog, "confirmButton");
}

// Reporting and clearing a fault both ask through a dialog of this name, so this has to follow the
// click on either button.
void confirmFault(bool yes = true)
{
    clickIn(shownDialog("confirmDialog"), yes ? "confirmButton" : "cancelButton");
}

// The banner is there while hidden too, so finding it says nothing about its state. Callers ask
// isVisibleTo(page), which also works when the window itself is not on screen.
QWidget* abnormalBanner(ProductionRunPage* page)
{
    return page->findChild<QWidget*>(QStringLiteral("abnormalBanner"));
}

Json faultPausedJob()
{
    // A fault stands in two places of the payload: the run's own timing state and the order's
    // machine_fault. Both are set here; a clearing can change one without ending the other's lock.
    Json job = withRun([](Json& run) { run["timing_state"] = "fault_paused"; });
    job["machine_fault"] = Json{{"active", true}, {"fault_started_at", "2026-11-05 09:30"}};
    return job;
}

} // namespace

class ProductionRunPausesTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this after each test function and each data row, also after a failed one, so a
    // fixed time does not leak into the next test.
    void cleanup() { Clock::install(nullptr); }

    // A refused pause has to leave the page free, so that a second try works and goes out under
    // its own id. The id is made of the run and the clock: run 7 at 1765700000123 gives
    // abn_start_7_1765700000123.
    void aPauseSendsItsFieldsInOrderWithANewRequestIdEachTime()
    {
        ProductionRunScene scene;
        SignalLog signals_;
        answerActions(
            scene.server, kProductionPath,
            {{QStringLiteral("start_abnormal"),
              FakeServer::Response::json(R"({"success":false,"message_key":"prod_abnormal_already_active"})")}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        setClockMs(1765700000123);
        buttonOf(page, "abnormalPauseButton")->click();
        pauseFor("tool_wear", QStringLiteral(" 刀具磨耗 "));
        QTRY_COMPARE(scene.snack(), appText("prod_abnormal_already_active"));
        // The page must be free by the time the refusal is shown, as the second pause below starts
        // from here.
        QVERIFY(!ProductionRunPageProbe::busy(page));
        setClockMs(1765700000987);
        buttonOf(page, "abnormalPauseButton")->click();
        pauseFor("tool_break");
        // The second refusal has the same text as the first, so the message cannot tell when it
        // has come; the number of requests can.
        QTRY_COMPARE(scene.requests("start_abnormal").size(), 2);
        // Compared as raw bytes, since parsed JSON would not show the order of the fields. The
        // blanks typed around the note are gone from the body.
        QCOMPARE(scene.requests("start_abnormal")[0].body,
                 QByteArray(R"({"action":"start_abnormal","control_no":"C9","run_id":7,"machine_code":"MILL_03",)"
                            R"("reason_code":"tool_wear","note":"刀具磨耗","request_id":"abn_start_7_1765700000123",)"
                            R"("lang":"zh-TW"})"));
        QCOMPARE(jsonText(bodyOf(scene.requests("start_abnormal")[1]), "request_id"),
                 QStringLiteral("abn_start_7_1765700000987"));
        // Refusals change nothing and raise no signal.
        QVERIFY(signals_.runIds.isEmpty());
        QVERIFY(!abnormalBanner(page)->isVisibleTo(page));
    }

    // The reply to a pause or a resume is the whole order, and the page redraws from it: the
    // banner, the listed pause and the locked completion come from the reply, with no look-up
    // scripted.
    void aPauseShowsTheBannerAndAResumeSendsAnEmptyNote()
    {
        ProductionRunScene scene;
        SignalLog signals_;
        // abnormalPaused changes the run in place through its reference; withRun ignores what it
        // returns.
        Json paused = withRun(abnormalPaused);
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("start_abnormal"), jsonReply(paused)},
                       {QStringLiteral("resume_abnormal"), jsonReply(productionRunJob())}});
        // A worker holding just the production module can pause and resume; neither needs the
        // admin role.
        ProductionRunPage* page =
            scene.pushRun(productionRunJob(), QStringLiteral("worker"), {QStringLiteral("module_production")});
        buttonOf(page, "abnormalPauseButton")->click();
        pauseFor("tool_wear");
        QTRY_VERIFY(abnormalBanner(page)->isVisibleTo(page));
        QCOMPARE(signals_.runIds, (QList<std::optional<long long>>{7LL}));
        QVERIFY(labelOf(page, "abnormalLines").contains(appText("prod_abnormal_reason_tool_wear")));
        // No note was typed in the dialog, so this one can come from the reply alone.
        QVERIFY(labelOf(page, "abnormalLines").contains(QStringLiteral(u"換刀")));
        QTRY_COMPARE(shownTexts(page, QStringLiteral("abnormalPauseLine")).size(), 1);
        QVERIFY(!buttonOf(page, "abnormalPauseButton")->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());

        buttonOf(page, "abnormalResumeButton")->click();
        clickIn(shownDialog("abnormalResumeDialog"), "confirmButton");
        QTRY_VERIFY(!abnormalBanner(page)->isVisibleTo(page));
        const Json body = bodyOf(scene.requests("resume_abnormal").front());
        // Tells an empty note from a missing field, which the comparison of the text alone might
        // not.
        QVERIFY(body.contains("resume_note"));
        QCOMPARE(jsonText(body, "resume_note"), QString());
        // The clock is not fixed in this test, so the id is checked up to its time part.
        QVERIFY(jsonText(body, "request_id").startsWith(QStringLiteral("abn_resume_7_")));
        // One signal for the pause and one for the resume.
        QCOMPARE(signals_.runIds.size(), 2);
        QVERIFY(buttonOf(page, "completeButton")->isEnabled());
    }

    // The time its order stood closed by force, from the close to its undo, is listed with the
    // run's pauses, so that its working time and its listed pauses make the time since its start.
    void theTimeItsOrderStoodClosedIsListedWithItsPauses()
    {
        ProductionRunScene scene;
        const Json job = withRun([](Json& run) {
            // From 10:00:00 to 10:11:18 is 11 minutes and 18 seconds: 11 * 60 + 18 = 678.
            run["closed_pauses"] = Json::array({Json{{"paused_at", "2026-11-05 10:00:00"},
                                                     {"resumed_at", "2026-11-05 10:11:18"},
                                                     {"wall_pause_seconds", 678},
                                                     {"effective_pause_seconds", 678},
                                                     {"is_open", false}}});
        });
        ProductionRunPage* page = scene.pushRun(job);
        QTRY_COMPARE(
            shownTexts(page, QStringLiteral("closedPauseLine")),
            QStringList{QStringLiteral(u"• 2026-11-05 10:00:00 → 2026-11-05 10:11:18　") + formatWorkDuration(678)});
    }

    // The look-up shows whether the pause went through all the same; the last word says which.
    void aPauseThatFailsOtherwiseLooksTheOrderUpOnce_data()
    {
        // `applied` is what the look-up finds after the lost reply; `message` is a text key,
        // translated by the test.
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("message");
        QTest::newRow("paused all the same") << true << "prod_abnormal_pause_done";
        QTest::newRow("not paused") << false << "system_connection_failed";
    }
    // A lost reply leaves open whether the pause was booked, so the page reads the order again,
    // once. If it finds the run paused, the failure is followed by the success message, which also
    // stays in the outcome line; if not, the failure stands alone and that line is empty.
    void aPauseThatFailsOtherwiseLooksTheOrderUpOnce()
    {
        QFETCH(bool, applied);
        QFETCH(QString, message);
        ProductionRunScene scene;
        FakeServer::Response dropped;
        dropped.drop = true;
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("start_abnormal"), dropped},
                       {QStringLiteral("lookup"), jsonReply(applied ? withRun(abnormalPaused) : productionRunJob())}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        // Leaves just the messages of this pause in the list compared below.
        scene.snacks.clear();
        buttonOf(page, "abnormalPauseButton")->click();
        pauseFor("tool_wear");
        // Counts from the start of the scene, so it also shows that opening the page sends no
        // look-up of its own.
        QTRY_COMPARE(scene.requests("lookup").size(), 1);
        // The failure shows as the look-up leaves; a pause found done is said after it.
        QStringList shown{appText("system_connection_failed")};
        if (applied) {
            shown << appText(message);
        }
        QTRY_COMPARE(scene.snacks.all(), shown);
        QVERIFY(!ProductionRunPageProbe::busy(page));
        QCOMPARE(abnormalBanner(page)->isVisibleTo(page), applied);
        QCOMPARE(labelOf(page, "outcomeLine"), applied ? appText(message) : QString());
        QTest::qWait(100); // no second look-up and no other message follow
        QCOMPARE(scene.requests("lookup").size(), 1);
        QCOMPARE(scene.snacks.all(), shown);
        // The run can be resumed exactly when the look-up found it paused.
        QCOMPARE(buttonOf(page, "abnormalResumeButton")->isVisibleTo(page), applied);
    }

    // The reply is held at the server until the page is gone. It reports a booked pause, which on
    // an open page would raise a signal.
    void aPauseAnsweredAfterLeavingChangesNothing()
    {
        ProductionRunScene scene;
        SignalLog signals_;
        FakeServer::Response slow = jsonReply(withRun(abnormalPaused));
        slow.held = true;
        answerActions(scene.server, kProductionPath, {{QStringLiteral("start_abnormal"), slow}});
        // A QPointer turns null when its object is deleted, so the test can wait for the page's
        // real end and not just for its leaving the stack.
        QPointer<ProductionRunPage> page = scene.pushRun(productionRunJob());
        buttonOf(page, "abnormalPauseButton")->click();
        pauseFor("tool_wear");
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(ProductionRunPageProbe::busy(page));
        // While one action is under way the others are locked as well, here the fault report.
        QVERIFY(!buttonOf(page, "reportFaultButton")->isEnabled());
        scene.navigator.pop();
        QTRY_VERIFY(!page);
        // Released after the page's deletion and not before, or the reply would still find it
        // alive.
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // nothing comes of the late reply
        QVERIFY(signals_.runIds.isEmpty());
    }

    // The right to report does not bring the right to clear: once the fault shows, neither fault
    // button is left. The page gets there in steps: the fault service accepts the report, then a
    // look-up brings the run as fault-paused.
    void aReportOnlyUserReportsAndThenSeesNoClearButton()
    {
        ProductionRunScene scene;
        SignalLog signals_;
        // Scripted before the page is pushed, because the page asks for the fault status as it
        // opens. That answer is "no fault"; the report's answer is "active".
        scene.server.on("POST", kFaultPath, [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("status") ? faultStatus(false) : faultStatus(true);
        });
        answerActions(scene.server, kProductionPath, {{QStringLiteral("lookup"), jsonReply(faultPausedJob())}});
        ProductionRunPage* page =
            scene.pushRun(productionRunJob(), QStringLiteral("worker"), {QStringLiteral("machine_fault_report")});
        QTRY_COMPARE(scene.faultRequests("status").size(), 1);
        buttonOf(page, "reportFaultButton")->click();
        confirmFault();
        QTRY_VERIFY(ProductionRunPageProbe::shownFault(page).active);
        // The report describes the run on screen: its machine MILL_03 and its stage 2.
        const Json body = bodyOf(scene.faultRequests("start").front());
        QCOMPARE(jsonText(body, "machine_code"), QStringLiteral("MILL_03"));
        QCOMPARE(jsonText(body, "work_type"), QStringLiteral("production"));
        QCOMPARE(jsonText(body, "process_name"), QStringLiteral(u"銑床"));
        QCOMPARE(body.at("stage_no").get<long long>(), 2LL);
        // The fault may show before the signal is raised, so this waits separately.
        QTRY_COMPARE(signals_.runIds, (QList<std::optional<long long>>{7LL}));
        QVERIFY(!buttonOf(page, "clearFaultButton")->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "reportFaultButton")->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        // Lines rebuilt by the look-up show on the next turn of the event loop.
        QTRY_COMPARE(labelOf(page, "expectedEndLine"),
                     appText("prod_expected_end") + QStringLiteral(u"：") + appText("prod_expected_end_paused"));
        QVERIFY(labelOf(page, "elapsedLine").startsWith(appText("prod_actual_elapsed")));
    }

    // The two services can disagree for a moment. The fault service's word is enough for the
    // banner and the lock, though the order as looked up names no fault.
    void aReportWhoseLookUpShowsNoFaultStillShowsTheBanner()
    {
        ProductionRunScene scene;
        int statuses = 0;
        scene.server.on("POST", kFaultPath, [&statuses](const FakeServer::Request& request) {
            if (actionOf(request) == QLatin1String("status")) {
                // The first status, asked on opening, makes the count 1 and says no fault; from
                // the second on, the answer is active.
                return faultStatus(++statuses > 1);
            }
            return faultStatus(true);
        });
        // The production look-up has not seen the fault yet.
        answerActions(scene.server, kProductionPath, {{QStringLiteral("lookup"), jsonReply(productionRunJob())}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        // The one "no fault" answer has to be used up before the report, so that a status asked
        // after it says active.
        QTRY_COMPARE(statuses, 1);
        buttonOf(page, "reportFaultButton")->click();
        confirmFault();
        QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("machineFaultBanner"))->isVisibleTo(page));
        QVERIFY(buttonOf(page, "clearFaultButton")->isVisibleTo(page));
        // Locked by the fault alone, as the payload still describes a run in progress.
        QVERIFY(!ProductionRunPageProbe::qtyInput(page)->isEnabled());
    }

    // With the fault gone the run still waits to be resumed, and its timing state alone must keep
    // the completion locked.
    void aClearingKeepsTheRunLockedWhileItWaitsToResume()
    {
        ProductionRunScene scene;
        SignalLog signals_;
        Json awaiting = faultPausedJob();
        awaiting["machine_fault"] = Json{{"active", false}};
        // Index 1 is stage 2, the one that runs.
        awaiting["stages"][1]["active_run"]["timing_state"] = "awaiting_resume";
        answerActions(scene.server, kProductionPath, {{QStringLiteral("lookup"), jsonReply(awaiting)}});
        // The payload brings the fault along, so the clear button shows at once, without waiting
        // for a status.
        ProductionRunPage* page = scene.pushRun(faultPausedJob());
        QVERIFY(buttonOf(page, "clearFaultButton")->isVisibleTo(page));
        // The scene's default fault reply, "no fault", answers the clearing too.
        buttonOf(page, "clearFaultButton")->click();
        confirmFault();
        QTRY_VERIFY(!ProductionRunPageProbe::shownFault(page).active);
        QCOMPARE(jsonText(bodyOf(scene.faultRequests("clear").front()), "machine_code"), QStringLiteral("MILL_03"));
        QTRY_COMPARE(signals_.runIds.size(), 1);
        QVERIFY(!buttonOf(page, "clearFaultButton")->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "reportFaultButton")->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        // A disabled button ignores clicks, so the completion is called directly: it has to refuse
        // on its own as well.
        ProductionRunPageProbe::complete(page);
        QTRY_COMPARE(scene.snack(), appText("prod_timing_paused"));
    }

    void aFaultActionThatFailsOtherwiseFreesTheButtons_data()
    {
        // Picks the call that fails: true loses the report itself, false lets it through and loses
        // the look-up after it. `message` holds the translated text here, not a key.
        QTest::addColumn<bool>("faultDropped");
        QTest::addColumn<QString>("message");
        QTest::newRow("fault service unreachable") << true << appText("nas_connection_failed");
        QTest::newRow("look-up after the report failed") << false << appText("nas_connection_failed");
    }
    // Wherever the chain breaks, the page ends up the same: the failure is shown, the buttons are
    // free and no signal is raised.
    void aFaultActionThatFailsOtherwiseFreesTheButtons()
    {
        QFETCH(bool, faultDropped);
        QFETCH(QString, message);
        ProductionRunScene scene;
        SignalLog signals_;
        FakeServer::Response dropped;
        dropped.drop = true;
        scene.server.on("POST", kFaultPath, [faultDropped, dropped](const FakeServer::Request& request) {
            if (actionOf(request) == QLatin1String("status")) {
                // Status questions are answered in both rows, so the failure shown can come from
                // the action alone.
                return faultStatus(false);
            }
            return faultDropped ? dropped : faultStatus(true);
        });
        answerActions(scene.server, kProductionPath, {{QStringLiteral("lookup"), dropped}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        buttonOf(page, "reportFaultButton")->click();
        confirmFault();
        QTRY_COMPARE(scene.snack(), message);
        QVERIFY(!ProductionRunPageProbe::busy(page));
        QVERIFY(buttonOf(page, "completeButton")->isEnabled());
        QVERIFY(signals_.runIds.isEmpty());
    }

    // A refusal is a definite answer: its own text is shown, even with HTTP status 403, and the
    // order is not read again as it would be after a lost reply.
    void aRefusedFaultReportShowsItsKey()
    {
        ProductionRunScene scene;
        scene.server.on("POST", kFaultPath, [](const FakeServer::Request& request) {
            if (actionOf(request) == QLatin1String("status")) {
                return faultStatus(false);
            }
            return FakeServer::Response::json(R"({"ok":false,"message_key":"machine_fault_no_permission"})", 403);
        });
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        buttonOf(page, "reportFaultButton")->click();
        confirmFault();
        QTRY_COMPARE(scene.snack(), appText("machine_fault_no_permission"));
        QVERIFY(!ProductionRunPageProbe::busy(page));
        QVERIFY(scene.requests("lookup").isEmpty());
    }
};

TOVRA_TEST(ProductionRunPausesTest)
#include "production_run_pauses_test.moc"
