/*
 * Tests the setup sample page against a scripted server: what it shows for a sample's status, how
 * starts, completions and fault actions end when the answer is refused, lost, late or incomplete,
 * and how pauses and NG records are drawn. A test builds its own SetupScene, scripts the endpoints
 * it needs, pushes the page with a sampleSetup() payload and checks widgets, messages and recorded
 * requests. Slots ending in _data supply the rows for the slot of the same name. The scripted
 * "lookup" reply plays the server's real state, which may differ from what the page was opened
 * with.
 */
#include "core/l10n/duration_format.h"
#include "core/machines/machine_catalog.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/visible_dialog.h"
#include "support_ui/window_input.h"
#include "ui/machine_fault/fault_pause_section.h"
#include "ui/setup/setup_page_support.h"
#include "ui/toolkit/navigator.h"

#include <QDialog>
#include <QLabel>
#include <QScrollArea>

namespace {

// The QVERIFY returns from this helper, not from the calling test, which runs on after a failure
// here.
void confirmFaultQuestion(QWidget* page)
{
    QDialog* confirm = visibleDialog(page, "confirmDialog");
    QVERIFY(confirm);
    confirm->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
}

Json pausedSample(const char* timingState)
{
    // The status stays in_progress: a pause shows in timing_state alone. It begins at 09:00, one
    // hour after the run's start.
    Json setup = sampleSetup("in_progress");
    setup["sample_run"]["timing_state"] = timingState;
    setup["sample_run"]["current_pause_started_at"] = "2026-11-05 09:00:00";
    return setup;
}

// The key is pasted into the JSON unescaped, so it must be a plain text key. Tests expect the page
// to show that key's text.
FakeServer::Response refusal(const char* key)
{
    return FakeServer::Response::json(QByteArray(R"({"success":false,"message_key":")") + key + "\"}");
}

// The page gets no answer at all, so it cannot tell whether the server carried the request out.
FakeServer::Response dropped()
{
    FakeServer::Response response;
    response.drop = true;
    return response;
}

// A function rather than a constant, so the text is looked up when a row is built and not during
// static initialisation.
QString finished()
{
    return appText("setup_finished");
}

} // namespace

// The scene is a local of each test, so nothing but the refresh period outlives a test and the
// tests do not depend on their order.
class SetupSamplePageTest : public QObject {
    Q_OBJECT
private slots:
    // The period is static, shared by the pages. Qt Test runs this after failed tests too, so a
    // shortened period cannot leak into the next one.
    void cleanup() { SetupRunPage::setRefreshPeriodForTests(SetupRunPage::kRefreshPeriod); }

    void theSectionFollowsTheSampleStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("notStarted");
        QTest::addColumn<QString>("durationKey"); // empty: no run lines
        QTest::newRow("no sample run") << "" << true << "";
        // A run exists in this row, yet the page has to offer the start again as if there were
        // none.
        QTest::newRow("stopped for a temporary close") << "stopped_temp_close" << true << "";
        QTest::newRow("in progress") << "in_progress" << false << "setup_elapsed";
        QTest::newRow("completed") << "completed" << false << "setup_duration_total";
    }
    void theSectionFollowsTheSampleStatus()
    {
        QFETCH(QString, status);
        QFETCH(bool, notStarted);
        QFETCH(QString, durationKey);
        SetupScene scene;
        // The temporary byte array lives until the end of the statement, long enough for
        // sampleSetup() to copy the text.
        SetupSamplePage* page = scene.pushSample(sampleSetup(status.toLatin1().constData()));
        // isVisibleTo() asks about the page's own layout and does not depend on whether the window
        // itself is on screen.
        QCOMPARE(buttonOf(page, "startButton")->isVisibleTo(page), notStarted);
        QTRY_COMPARE(shownNamed(page, QStringLiteral("machinePicker")).size(), notStarted ? 1 : 0);
        QCOMPARE(buttonOf(page, "completeButton")->isVisibleTo(page), status == QLatin1String("in_progress"));
        // A completed sample has a fixed duration, so the periodic refresh must run for the one in
        // progress alone.
        QCOMPARE(SetupSamplePageProbe::timerActive(page), status == QLatin1String("in_progress"));
        // Registering NG is possible in each of these states, before the start as well.
        QVERIFY(buttonOf(page, "ngButton")->isVisibleTo(page));
        // The 40 is the quantity of the job in productionSetup().
        QCOMPARE(labelOf(page, "quantityLine"), appText("setup_erp_qty") + QStringLiteral(u"：40 PCS"));
        if (durationKey.isEmpty()) {
            QVERIFY(labelOf(page, "elapsedLine").isEmpty());
        } else {
            // 600 is the payload's duration_seconds. The app's own formatter builds the expected
            // text, so the test does not pin down how a duration is written.
            QCOMPARE(labelOf(page, "elapsedLine"),
                     appText(durationKey.toLatin1().constData()) + QStringLiteral(u"：") + formatWorkDuration(600));
            QCOMPARE(labelOf(page, "runMachineLine"),
                     appText("setup_machine_no") + QStringLiteral(u"：")
                         + machineDisplayName(QStringLiteral("MILL_03")));
        }
        // Not started, a machine chosen: the start is offered.
        if (notStarted) {
            // With no fixed machine and none chosen the start shows but is locked; choosing one
            // has to unlock it at once.
            QVERIFY(!buttonOf(page, "startButton")->isEnabled());
            SetupSamplePageProbe::selectMachine(page, QStringLiteral("MILL_01"));
            QVERIFY(buttonOf(page, "startButton")->isEnabled());
        }
    }

    // The completion takes the start's place once the server has answered: the rest of a double
    // or triple click on the start reaches it not, however slow the clicking (each press within
    // the double-click interval of the one before) and whether the answer comes before the second
    // press or only before the last.
    void aRepeatedClickOnTheStartOnlyStarts_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("gap"); // ms from one press to the next
        QTest::addColumn<bool>("slowReply");
        QTest::newRow("double click") << 2 << 150 << false;
        QTest::newRow("triple click") << 3 << 150 << false;
        // Presses at 0, 250 and 500 ms: the last is half a second after the first, but each
        // follows its predecessor closely enough to continue the series.
        QTest::newRow("slow triple click") << 3 << 250 << false;
        QTest::newRow("slow triple click, slow reply") << 3 << 250 << true;
    }
    void aRepeatedClickOnTheStartOnlyStarts()
    {
        QFETCH(int, presses);
        QFETCH(int, gap);
        QFETCH(bool, slowReply);
        SetupScene scene;
        FakeServer::Response started = jsonReply(sampleSetup("in_progress"));
        // A slow reply is kept back until the press before the last.
        started.held = slowReply;
        // The completion is scripted to succeed, so a stray press on it would have its full
        // effect.
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("start_sample"), started},
                       {QStringLiteral("complete_sample"), jsonReply(sampleSetup("completed"))}});
        SetupSamplePage* page = scene.pushSample(sampleSetup());
        SetupSamplePageProbe::selectMachine(page, QStringLiteral("MILL_01"));
        QPushButton* start = buttonOf(page, "startButton");
        // Worked out once, before the first press, because the start is gone from this spot later
        // while the pointer stays where it is.
        const QPoint aim = start->mapToGlobal(start->rect().center());
        // Not busy is part of the condition: a completion still locked by the running start would
        // swallow the press and the test would pass for the wrong reason.
        const auto completionShown = [page] {
            return buttonOf(page, "completeButton")->isVisible() && !SetupSamplePageProbe::busy(page);
        };

        TimedMouse mouse;
        mouse.click(aim, 0);
        // The first press went out above, so two or one remain. With the slow reply and three
        // presses the answer is released before press 2, so press 1 falls while the start is still
        // under way; in the other rows the answer lands before press 1.
        for (int press = 1; press < presses; ++press) {
            // The answer lands, and the screen lays it out, before this press.
            if (press == (slowReply ? presses - 1 : 1)) {
                if (slowReply) {
                    // The request has to have arrived before the release, or there would be
                    // nothing to release yet.
                    QTRY_COMPARE(scene.server.heldCount(), 1);
                    scene.server.releaseHeld();
                }
                QVERIFY(QTest::qWaitFor(completionShown, 5000));
                // Makes sure the completion really lies under the pointer; otherwise the next
                // press would hit something else and prove nothing.
                QTRY_COMPARE(QApplication::widgetAt(aim), buttonOf(page, "completeButton"));
            }
            // Times count from the first press: 250 ms apart gives 250 and then 500.
            mouse.click(aim, gap * press);
            QTest::qWait(30);
        }

        // A request a press sent would be on its way by now: let it land first.
        ServerScene::settleRequests();
        QVERIFY(requestsFor(scene.server, kSetupPath, "complete_sample").isEmpty());
        // The later presses must not repeat the start either.
        QCOMPARE(requestsFor(scene.server, kSetupPath, "start_sample").size(), 1);
        QVERIFY(!SetupSamplePageProbe::busy(page));
    }

    void aRunWithoutMachineSaysNoneWasChosen()
    {
        SetupScene scene;
        Json setup = sampleSetup("in_progress");
        // The run exists but names no machine, which must read as "not selected" and not as an
        // empty line.
        setup["sample_run"]["machine_no"] = "";
        SetupSamplePage* page = scene.pushSample(setup);
        QCOMPARE(labelOf(page, "runMachineLine"),
                 appText("setup_machine_no") + QStringLiteral(u"：") + appText("setup_machine_not_selected"));
    }

    void aFixedMachineShowsNoPickerAndIsSentAsBothCodes()
    {
        SetupScene scene;
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("start_sample"), jsonReply(sampleSetup("in_progress"))}});
        // A code fixed from outside replaces the picker, so the start needs no choice on the page.
        SetupSamplePage* page = scene.pushSample(sampleSetup(), QStringLiteral("MILL_03"));
        QVERIFY(shownNamed(page, QStringLiteral("machinePicker")).isEmpty());
        QCOMPARE(labelOf(page, "fixedMachineLine"),
                 appText("setup_machine_no") + QStringLiteral(u"：") + machineDisplayName(QStringLiteral("MILL_03")));
        buttonOf(page, "startButton")->click();
        // The completion appears once the reply has been taken over, so the request is on record
        // by then.
        QTRY_VERIFY(buttonOf(page, "completeButton")->isVisibleTo(page));
        const QList<FakeServer::Request> sent = requestsFor(scene.server, kSetupPath, "start_sample");
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so an extra or missing field fails as well. The fixed code
        // goes out as both machine_no and machine_code.
        QVERIFY2(bodyOf(sent.front()) == Json::parse(R"({"action":"start_sample","control_no":"C1",
                                                        "machine_no":"MILL_03","machine_code":"MILL_03","lang":"zh-TW"})"),
                 bodyOf(sent.front()).dump().c_str());
        QVERIFY(!SetupSamplePageProbe::busy(page));
        QCOMPARE(scene.snacks.all(), QStringList());
        // The page was opened without a run; the timer has to come on from the start's reply.
        QVERIFY(SetupSamplePageProbe::timerActive(page));
    }

    void anEmptyFixedMachineAsksForOne()
    {
        SetupScene scene;
        // A null QString inside the optional: a machine is called for but not named. Unlike
        // nullopt, this leaves the start unlocked, and the click answers with a message.
        SetupSamplePage* page = scene.pushSample(sampleSetup(), QString());
        QTRY_COMPARE(shownNamed(page, QStringLiteral("machinePicker")).size(), 1);
        QVERIFY(buttonOf(page, "startButton")->isEnabled());
        buttonOf(page, "startButton")->click();
        QCOMPARE(scene.snack(), appText("setup_select_machine"));
        QTest::qWait(50); // nothing is sent
        QVERIFY(requestsFor(scene.server, kSetupPath, "start_sample").isEmpty());
    }

    // The rows separate a definite refusal, which needs no look-up, from answers that leave the
    // outcome open, which need exactly one.
    void aFailedStartIsLookedUpWhenItMayHaveHappened_data()
    {
        QTest::addColumn<QString>("start");    // "occupied", "timeout", "dropped", "unread"
        QTest::addColumn<QString>("lookedUp"); // "running", "waiting", "failed"
        QTest::addColumn<int>("lookups");
        QTest::addColumn<QString>("message"); // empty: the running sample, no message
        // The look-up would show a running sample, but a refusal is final: no look-up may be sent
        // and the server's message stands.
        QTest::newRow("occupied") << "occupied"
                                  << "running" << 0 << "machine_occupied";
        QTest::newRow("timed out, but started") << "timeout"
                                                << "running" << 1 << "";
        // The look-up finds no sample run, so the start did not take effect and the general
        // failure message is due.
        QTest::newRow("timed out, not started") << "timeout"
                                                << "waiting" << 1 << "sample_start_failed";
        QTest::newRow("connection lost, started") << "dropped"
                                                  << "running" << 1 << "";
        QTest::newRow("connection lost, look-up failed") << "dropped"
                                                         << "failed" << 1 << "sample_start_failed";
        // The server confirms the start but sends no sample. With the look-up failing too, the
        // message has to say that it started and could not be read back.
        QTest::newRow("started, not read back") << "unread"
                                                << "failed" << 1 << "sample_started_refresh_failed";
    }
    void aFailedStartIsLookedUpWhenItMayHaveHappened()
    {
        QFETCH(QString, start);
        QFETCH(QString, lookedUp);
        QFETCH(int, lookups);
        QFETCH(QString, message);
        // Optional, so the other rows keep the normal limit. Declared before the scene, it is
        // destroyed after it and covers the scene's whole life.
        std::optional<ScopedTimeLimitCut> shortLimit; // only the start that times out
        SetupScene scene;
        FakeServer::Response startReply = refusal("machine_occupied");
        if (start == QLatin1String("timeout")) {
            shortLimit.emplace("POST", kSetupPath);
            startReply = jsonReply(sampleSetup("in_progress"));
            // Held and not released, so the page gives up waiting; the content of this reply does
            // not reach it.
            startReply.held = true;
        } else if (start == QLatin1String("dropped")) {
            startReply = dropped();
        } else if (start == QLatin1String("unread")) {
            startReply = FakeServer::Response::json(
                R"({"success":true,"refresh_failed":true,"sample_run":null,"message_key":"sample_started_refresh_failed"})");
        }
        Json running = sampleSetup("in_progress");
        // The page chose MILL_01, while sampleSetup() says MILL_03. The odd spelling checks that
        // codes are compared trimmed and in upper case; compared literally, the page would not
        // recognise its own start.
        running["sample_run"]["machine_no"] = " mill_01 ";
        // A running sample, none at all, or a server error, matching the three words of the
        // lookedUp column.
        const FakeServer::Response lookup = lookedUp == QLatin1String("running") ? jsonReply(running)
            : lookedUp == QLatin1String("waiting")                               ? jsonReply(sampleSetup())
                                                   // A dropped look-up on a reused
                                                   // connection is sent again by Qt.
                                                   : FakeServer::Response::json("{}", 500);
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("start_sample"), startReply}, {QStringLiteral("lookup"), lookup}});
        SetupSamplePage* page = scene.pushSample(sampleSetup());
        SetupSamplePageProbe::selectMachine(page, QStringLiteral("MILL_01"));
        buttonOf(page, "startButton")->click();
        // The lock must be in place when the click returns, before any reply, or a second click
        // could send another start.
        QVERIFY(SetupSamplePageProbe::busy(page));
        QVERIFY(!buttonOf(page, "startButton")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!SetupSamplePageProbe::busy(page), 5000);
        QCOMPARE(requestsFor(scene.server, kSetupPath, "lookup").size(), lookups);
        // However the first attempt ended, the page may look up but must not send the start again
        // by itself.
        QCOMPARE(requestsFor(scene.server, kSetupPath, "start_sample").size(), 1);
        if (message.isEmpty()) {
            QVERIFY(buttonOf(page, "completeButton")->isVisibleTo(page));
            QCOMPARE(scene.snacks.all(), QStringList());
        } else {
            QCOMPARE(scene.snack(), appText(message.toLatin1().constData()));
            // After a failure the page stays usable for another try.
            QVERIFY(buttonOf(page, "startButton")->isEnabled());
        }
    }

    void aStartOfTheSampleShownRunningSendsNothing()
    {
        SetupScene scene;
        SetupSamplePage* page = scene.pushSample(sampleSetup("in_progress"));
        // The payload shows this sample running on that machine already (codes compared trimmed,
        // upper case); on another machine the start goes out.
        SetupSamplePageProbe::selectMachine(page, QStringLiteral(" mill_03 "));
        // Emits the signal directly, because the start is hidden while a sample runs and a real
        // click could not reach it. That tests the page's own check behind the button.
        QMetaObject::invokeMethod(buttonOf(page, "startButton"), "clicked");
        QTest::qWait(50); // nothing is sent
        QVERIFY(requestsFor(scene.server, kSetupPath, "start_sample").isEmpty());
        SetupSamplePageProbe::selectMachine(page, QStringLiteral("MILL_01"));
        QMetaObject::invokeMethod(buttonOf(page, "startButton"), "clicked");
        // Just the request counts here; no reply to it is scripted.
        QTRY_COMPARE(requestsFor(scene.server, kSetupPath, "start_sample").size(), 1);
    }

    void aCompletionLeavesWhenTheServerDidIt_data()
    {
        QTest::addColumn<QString>("complete"); // "ok", "unread", "dropped", "refused"
        QTest::addColumn<QString>("lookedUp"); // "completed", "running"
        QTest::addColumn<QString>("message");  // shown on the home; empty: the screen stays
        QTest::addColumn<QString>("stayMessage");
        // A plain success is enough to leave: the look-up scripted as still running must not hold
        // the page back.
        QTest::newRow("done") << "ok"
                              << "running" << finished() << "";
        // The completion succeeded but its result could not be read, so the home shows two
        // messages joined by a line break.
        QTest::newRow("done, not read back")
            << "unread"
            << "running" << finished() + QLatin1Char('\n') + appText("setup_refresh_failed") << "";
        QTest::newRow("connection lost, done") << "dropped"
                                               << "completed" << finished() << "";
        // The completion is refused although the sample is already completed, so the look-up
        // outweighs the refusal and the page leaves.
        QTest::newRow("refused, yet done") << "refused"
                                           << "completed" << finished() << "";
        // Refused and still running: the page stays and shows the server's own reason.
        QTest::newRow("refused") << "refused"
                                 << "running"
                                 << "" << appText("setup_timing_paused");
        // With no answer and the sample still running there is no reason to show, so the general
        // message is used.
        QTest::newRow("connection lost") << "dropped"
                                         << "running"
                                         << "" << appText("setup_save_failed");
    }
    void aCompletionLeavesWhenTheServerDidIt()
    {
        QFETCH(QString, complete);
        QFETCH(QString, lookedUp);
        QFETCH(QString, message);
        QFETCH(QString, stayMessage);
        SetupScene scene;
        FakeServer::Response reply = jsonReply(sampleSetup("completed"));
        if (complete == QLatin1String("unread")) {
            reply = FakeServer::Response::json(R"({"success":true,"refresh_failed":true})");
        } else if (complete == QLatin1String("dropped")) {
            reply = dropped();
        } else if (complete == QLatin1String("refused")) {
            reply = refusal("setup_timing_paused");
        }
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("complete_sample"), reply},
                       {QStringLiteral("lookup"),
                        jsonReply(sampleSetup(lookedUp == QLatin1String("running") ? "in_progress" : "completed"))}});
        SetupSamplePage* page = scene.pushSample(sampleSetup("in_progress"));
        buttonOf(page, "completeButton")->click();
        if (message.isEmpty()) {
            // Waiting for the message first makes sure the look-up is over before the page is
            // found still open and unlocked.
            QTRY_COMPARE(scene.snack(), stayMessage);
            QCOMPARE(scene.navigator.topPage(), page);
            QVERIFY(!SetupSamplePageProbe::busy(page));
            QVERIFY(buttonOf(page, "completeButton")->isEnabled());
        } else {
            // Reaching the home comes first; the message is expected there, not on the closed
            // page.
            QTRY_COMPARE(scene.navigator.topPage(), scene.home);
            QTRY_COMPARE(scene.snack(), message);
        }
        // The request is expected in each row, whatever the reply to it was.
        QCOMPARE(jsonText(bodyOf(requestsFor(scene.server, kSetupPath, "complete_sample").front()), "control_no"),
                 QStringLiteral("C1"));
    }

    void aSecondPressDuringACompletionSendsNothing()
    {
        SetupScene scene;
        FakeServer::Response completion = jsonReply(sampleSetup("completed"));
        completion.held = true; // until the refreshes below have landed
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("complete_sample"), completion},
                       {QStringLiteral("lookup"), jsonReply(sampleSetup("in_progress"))}});
        // Set before the page exists, so its timer starts with 50 ms; cleanup() restores the
        // period.
        SetupRunPage::setRefreshPeriodForTests(std::chrono::milliseconds(50));
        SetupSamplePage* page = scene.pushSample(sampleSetup("in_progress"));
        buttonOf(page, "completeButton")->click();
        // Refreshes land while the completion runs; they leave it the only one.
        QTRY_VERIFY(requestsFor(scene.server, kSetupPath, "lookup").size() >= 2);
        // The refreshes redraw the page with a sample in progress, which must not end the busy
        // state or unlock the button.
        QVERIFY(SetupSamplePageProbe::busy(page));
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        // Sent past the locked button, so the page's own check has to stop it.
        QMetaObject::invokeMethod(buttonOf(page, "completeButton"), "clicked");
        // One held reply means one completion under way; a second would be held as well and make
        // it two.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QCOMPARE(requestsFor(scene.server, kSetupPath, "complete_sample").size(), 1);
    }

    void aFaultReportNamesTheSampleAndItsProcess_data()
    {
        QTest::addColumn<QString>("processCode");
        QTest::addColumn<QString>("processName");
        QTest::newRow("the process code") << "A20"
                                          << "A20";
        // With an empty code the report falls back to current_process from the same job.
        QTest::newRow("no code: the process") << ""
                                              << "銑床";
    }
    void aFaultReportNamesTheSampleAndItsProcess()
    {
        QFETCH(QString, processCode);
        QFETCH(QString, processName);
        SetupScene scene;
        Json setup = sampleSetup("in_progress");
        setup["job"]["current_process_code"] = processCode.toStdString();
        // What the look-up returns after the report: the same sample, now paused and with the
        // fault active. The page itself opens with the unpaused payload.
        Json paused = setup;
        paused["sample_run"]["timing_state"] = "fault_paused";
        paused["machine_fault"] = Json{{"active", true}};
        answerActions(scene.server, kSetupPath, {{QStringLiteral("lookup"), jsonReply(paused)}});
        // Reporting and asking for the status share this endpoint, so both actions need a reply.
        answerActions(
            scene.server, kFaultPath,
            {{QStringLiteral("status"), noFault()},
             {QStringLiteral("start"), FakeServer::Response::json(R"({"ok":true,"machine_fault":{"active":true}})")}});
        SetupSamplePage* page = scene.pushSample(setup);
        QVERIFY(!buttonOf(page, "clearFaultButton")->isVisibleTo(page));
        buttonOf(page, "reportFaultButton")->click();
        confirmFaultQuestion(page);
        QTRY_COMPARE(requestsFor(scene.server, kFaultPath, "start").size(), 1);
        const Json body = bodyOf(requestsFor(scene.server, kFaultPath, "start").front());
        QCOMPARE(jsonText(body, "work_type"), QStringLiteral("sample"));
        // A sample has no stage, so the report carries 0 where a stage number would go.
        QCOMPARE(body.at("stage_no").get<long long>(), 0LL);
        QCOMPARE(jsonText(body, "process_name"), processName);
        // Nothing was chosen on the page; the machine comes from the running sample.
        QCOMPARE(jsonText(body, "machine_code"), QStringLiteral("MILL_03"));
        // The report is followed by a look-up, so the page stays busy beyond the request counted
        // above.
        QTRY_VERIFY(!SetupSamplePageProbe::busy(page));
        QVERIFY(SetupSamplePageProbe::shownFault(page).active);
        QCOMPARE(labelOf(page, "pausedLine"), appText("setup_paused_by_fault"));
        // Paused time is not counted, so the periodic refresh has to stop with the pause.
        QVERIFY(!SetupSamplePageProbe::timerActive(page));
        QVERIFY(buttonOf(page, "clearFaultButton")->isVisibleTo(page));
    }

    void aFaultActionFailingOtherwiseEndsBusyWithAMessage()
    {
        SetupScene scene;
        // Opened with the fault already active, so the clear button is there from the beginning.
        Json setup = sampleSetup("in_progress");
        setup["machine_fault"] = Json{{"active", true}};
        // The clear is done; the look-up after it fails.
        answerActions(scene.server, kSetupPath, {{QStringLiteral("lookup"), dropped()}});
        answerActions(scene.server, kFaultPath,
                      {{QStringLiteral("clear"), FakeServer::Response::json(R"({"ok":true,"machine_fault":{}})")}});
        SetupSamplePage* page = scene.pushSample(setup);
        buttonOf(page, "clearFaultButton")->click();
        confirmFaultQuestion(page);
        // The failure after the successful clear must surface as the connection message and not
        // leave the page locked.
        QTRY_COMPARE(scene.snack(), appText("nas_connection_failed"));
        QVERIFY(!SetupSamplePageProbe::busy(page));
        // The page could not learn the new state, so it still offers the clear for another try.
        QVERIFY(buttonOf(page, "clearFaultButton")->isEnabled());
    }

    void anActiveFaultLocksCompletionAndNg_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("clearShown");
        // Reporting is hidden in both rows because a fault is already active; the rows differ in
        // the right to clear it.
        QTest::newRow("may clear") << QStringList{QStringLiteral("machine_fault_clear")} << true;
        QTest::newRow("may only report") << QStringList{QStringLiteral("machine_fault_report")} << false;
    }
    void anActiveFaultLocksCompletionAndNg()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, clearShown);
        SetupScene scene;
        Json setup = sampleSetup("in_progress");
        // timing_state is still "running" here, so the locks below come from the machine's fault
        // alone.
        setup["machine_fault"] = Json{{"active", true}, {"fault_started_at", "2026-11-05 09:00:00"}};
        SetupSamplePage* page = scene.pushSample(setup, std::nullopt, QStringLiteral("worker"), permissions);
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        QVERIFY(!buttonOf(page, "ngButton")->isEnabled());
        QVERIFY(!buttonOf(page, "reportFaultButton")->isVisibleTo(page));
        QCOMPARE(buttonOf(page, "clearFaultButton")->isVisibleTo(page), clearShown);
        QVERIFY(shownNamed(page, QStringLiteral("machineFaultBanner")).size() == 1);
        // Bypasses the locked button to check that the handler refuses as well, and names the
        // fault as the reason.
        QMetaObject::invokeMethod(buttonOf(page, "completeButton"), "clicked");
        QCOMPARE(scene.snack(), appText("machine_fault_active"));
        QMetaObject::invokeMethod(buttonOf(page, "ngButton"), "clicked");
        QTest::qWait(50); // nothing is sent
        // An NG screen opened by mistake would be on top now.
        QCOMPARE(scene.navigator.topPage(), page);
        QVERIFY(requestsFor(scene.server, kSetupPath, "complete_sample").isEmpty());
    }

    void aPausedSampleShowsThePauseAndIsNotTimed_data()
    {
        QTest::addColumn<QString>("timingState");
        QTest::addColumn<QString>("pauseKey");
        QTest::newRow("fault being handled") << "fault_paused"
                                             << "setup_paused_by_fault";
        QTest::newRow("repaired") << "awaiting_resume"
                                  << "setup_awaiting_resume";
    }
    void aPausedSampleShowsThePauseAndIsNotTimed()
    {
        QFETCH(QString, timingState);
        QFETCH(QString, pauseKey);
        SetupScene scene;
        // The machine's own fault is inactive in this payload, so what follows comes from
        // timing_state alone.
        SetupSamplePage* page = scene.pushSample(pausedSample(timingState.toLatin1().constData()));
        QVERIFY(!SetupSamplePageProbe::timerActive(page));
        QCOMPARE(labelOf(page, "pausedLine"), appText(pauseKey.toLatin1().constData()));
        QCOMPARE(labelOf(page, "pauseStartedLine"),
                 appText("prod_fault_started_at") + QStringLiteral(u"：2026-11-05 09:00:00"));
        // A paused run uses another caption for its time; the figure after it is left unchecked.
        QVERIFY(labelOf(page, "elapsedLine").startsWith(appText("prod_actual_elapsed")));
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        QVERIFY(!buttonOf(page, "ngButton")->isEnabled());
        // Hidden even without an active fault: the pause is enough.
        QVERIFY(!buttonOf(page, "reportFaultButton")->isVisibleTo(page));
        QMetaObject::invokeMethod(buttonOf(page, "completeButton"), "clicked");
        // The reason given is the pause, unlike the message for an active fault on the machine.
        QCOMPARE(scene.snack(), appText("setup_timing_paused"));
    }

    void theFaultPausesCountTheRecordsWhenTheServerSaysNone()
    {
        SetupScene scene;
        Json setup = sampleSetup("completed");
        // A count of 0 contradicts the three records below, and the section has to go by the
        // records.
        setup["sample_run"]["fault_pause_count"] = 0;
        // The effective pauses add up to 600 + 600 + 300 = 1500 s, the total expected in the
        // subtitle. Just the first record has a wall time, which would give other sums if it were
        // used. None has an end of maintenance.
        setup["sample_run"]["fault_pauses"] = Json::parse(R"([
          {"display_state": "resumed", "paused_at": "2026-11-05 08:10:00", "resumed_at": "2026-11-05 08:30:00",
           "wall_pause_seconds": 1200, "effective_pause_seconds": 600},
          {"display_state": "resumed", "paused_at": "2026-11-05 08:40:00", "resumed_at": "2026-11-05 08:50:00",
           "effective_pause_seconds": 600},
          {"display_state": "resumed", "paused_at": "2026-11-05 09:00:00", "resumed_at": "2026-11-05 09:05:00",
           "effective_pause_seconds": 300}])");
        // Short enough for the opened list to end below the fold.
        scene.navigator.resize(900, 420);
        SetupSamplePage* page = scene.pushSample(setup);
        // The machine's fault state arrives and the screen is drawn anew.
        QTRY_COMPARE(requestsFor(scene.server, kFaultPath, "status").size(), 1);
        ServerScene::settleAndShow();
        FaultPauseSection* section = nullptr;
        QTRY_VERIFY((section = shownNamed<FaultPauseSection>(page, QStringLiteral("faultPauseSection")).value(0)));
        // Its title opens it, not only the small arrow beside it.
        QTest::mouseClick(section->findChild<QLabel*>(QStringLiteral("faultPauseTitle")), Qt::LeftButton);
        QVERIFY(section->isExpanded());
        // And what opened comes into view: the whole section, or its top when taller than the view.
        QScrollArea* scroll = nullptr;
        // Climbs the parents and stops at the nearest scroll area, the one that has to move to
        // reveal the section.
        for (QWidget* w = section->parentWidget(); w && !scroll; w = w->parentWidget()) {
            scroll = qobject_cast<QScrollArea*>(w);
        }
        QVERIFY(scroll);
        // Measured in the viewport's coordinates and anew on each call, because scrolling changes
        // the position.
        const auto shownPart = [&] { return QRect(section->mapTo(scroll->viewport(), QPoint(0, 0)), section->size()); };
        const auto inView = [&] {
            const QRect shown = shownPart();
            // In a view 300 high, a section at 100..250 passes by its bottom and one at 10..700 by
            // its top, which is less than 40 below the edge; 100..700 fails, as the page could
            // have scrolled further.
            return shown.top() >= 0 && (shown.bottom() < scroll->viewport()->height() || shown.top() < 40);
        };
        QTRY_VERIFY(inView());
        const QRect shown = shownPart();
        QVERIFY2(inView(),
                 qPrintable(QStringLiteral("section at %1..%2 of %3")
                                .arg(shown.top())
                                .arg(shown.bottom())
                                .arg(scroll->viewport()->height())));
        // Three records and 1500 s, although the payload's own count says 0.
        const QString subtitle = appText("prod_fault_count") + QStringLiteral(u"：3　")
            + appText("prod_effective_downtime_total") + QStringLiteral(u"：") + formatWorkDuration(1500);
        QVERIFY2(shownTexts(page, QStringLiteral("faultPauseSubtitle")).contains(subtitle),
                 qPrintable(shownTexts(page, QStringLiteral("faultPauseSubtitle")).join(" | ")));
        // QStringList(3, text) is three equal entries, one headline for each record.
        QCOMPARE(shownTexts(page, QStringLiteral("faultPauseHeadline")), QStringList(3, appText("setup_resume")));
        // A record without an end of maintenance shows a dash in its place.
        QVERIFY(shownTexts(page, QStringLiteral("faultPauseLine"))
                    .contains(appText("prod_maintenance_done") + QStringLiteral(u"：—")));
        // A completed sample offers neither to complete nor to start again.
        QVERIFY(!buttonOf(page, "completeButton")->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "startButton")->isVisibleTo(page));
    }

    void theNgScreenOpensWithThePayloadAndItsResultShows()
    {
        SetupScene scene;
        answerActions(scene.server, kSetupPath, {{QStringLiteral("ng_options"), setupNgOptions()}});
        Json setup = sampleSetup("in_progress");
        // The two quantities differ on purpose: the title has to use quantity, 2, and not
        // display_quantity, 5.
        setup["ng_records"] = Json::array({Json{{"id", 1},
                                                {"option_name", "毛邊"},
                                                {"quantity", 2},
                                                {"display_quantity", 5},
                                                {"created_at", "2026-11-05 08:20:00"}}});
        SetupSamplePage* page = scene.pushSample(setup);
        QTRY_COMPARE(shownTexts(page, QStringLiteral("sampleNgTitle")), QStringList{QStringLiteral(u"毛邊 × 2")});
        QTRY_COMPARE(labelOf(page, "sampleNgTime"), QStringLiteral("2026-11-05 08:20:00"));
        buttonOf(page, "ngButton")->click();
        QTRY_VERIFY(qobject_cast<SetupNgPage*>(scene.navigator.topPage()));
        // The payload the NG screen would hand back: the old record plus a new one without a time.
        Json added = setup;
        added["ng_records"].push_back(Json{{"id", 2}, {"option_name", "刮傷"}, {"quantity", 1}});
        // Closes the NG screen with a payload as its result; the page below has to take it over
        // without a look-up being scripted.
        scene.navigator.pop(QVariant::fromValue(payloadOf(added)));
        // Both records are expected in the payload's order, the new one last.
        QTRY_COMPARE(shownTexts(page, QStringLiteral("sampleNgTitle")),
                     (QStringList{QStringLiteral(u"毛邊 × 2"), QStringLiteral(u"刮傷 × 1")}));
        QCOMPARE(scene.navigator.topPage(), page);
    }
};

// Q_OBJECT is used inside this .cpp, so the moc output has to be included at the end, after the
// class is defined.
TOVRA_TEST(SetupSamplePageTest)
#include "setup_sample_page_test.moc"
