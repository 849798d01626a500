/*
 * Checks the setup stage screen apart from completion: starting a stage, showing and correcting
 * piece times, the periodic look-up, the machine a fault belongs to and the times on display. A
 * scene with a fake server pushes the page with a payload, productionSetup for a stage waiting to
 * be started and runningSetup for stage 2 with a run. Steps go through the page's buttons and
 * dialogs, or through SetupStagePageProbe where a case sets or reads the page's state directly.
 * The refresh period is static state shared by the pages, so cases shorten it before the push and
 * it is put back after each one.
 */
#include "core/l10n/duration_format.h"
#include "core/net/requests_in_flight.h"
#include "support/scoped_time_zone.h"
#include "support/test_registry.h"
#include "support_ui/visible_dialog.h"
#include "support_ui/window_input.h"
#include "ui/navigation/app_navigation.h"
#include "ui/setup/piece_time_fields.h"
#include "ui/setup/setup_page_support.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialog>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The expected title for a stage and a total: stageOf(2, 2) fills both places of the text with 2.
// The total may be 0 when the payload has none.
QString stageOf(long long current, long long total)
{
    return appText("setup_stage_of")
        .replace(QStringLiteral("{current}"), QString::number(current))
        .replace(QStringLiteral("{total}"), QString::number(total));
}

QString titleOf(QWidget* page)
{
    return page->findChild<AppNavBar*>()->titleLabel()->text();
}

void answerDialog(QWidget* page, const char* dialogName, const char* buttonName)
{
    // If the dialog is missing, the failed check leaves this helper alone by default and the
    // calling case goes on, with the failure recorded.
    QDialog* dialog = visibleDialog(page, dialogName);
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(QString::fromLatin1(buttonName))->click();
}

} // namespace

class SetupStagePageTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each case and each data row, also after a failed one, so a case may
    // shorten the period and stop early without slowing or speeding up the next.
    void cleanup() { SetupStagePage::setRefreshPeriodForTests(SetupStagePage::kRefreshPeriod); }

    // Unlike a completion, a start is not refused for an invalid piece time: the request goes out
    // without it. The rows cover both limits of the fields, text that is no number, and valid
    // entries.
    void startSendsAPieceTimeOnlyWhenItIsOne_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<long long>("sent"); // 0: none sent
        QTest::newRow("zero") << "0"
                              << "0" << 0LL;
        QTest::newRow("seconds 60") << "1"
                                    << "60" << 0LL;
        QTest::newRow("negative minutes") << "-1"
                                          << "5" << 0LL;
        QTest::newRow("not numbers") << "x"
                                     << "y" << 0LL;
        // Spaces around the number are ignored: " 2 " and "5" give 2 * 60 + 5 = 125.
        QTest::newRow("2 min 5 s") << " 2 "
                                   << "5" << 125LL;
        // An empty seconds field counts as 0 and large minutes are accepted: 500 * 60 = 30000.
        QTest::newRow("500 minutes") << "500"
                                     << "" << 30000LL;
    }
    void startSendsAPieceTimeOnlyWhenItIsOne()
    {
        QFETCH(QString, minutes);
        QFETCH(QString, seconds);
        QFETCH(long long, sent);
        SetupScene scene;
        answerActions(scene.server, kSetupPath, {{QStringLiteral("start_setup"), jsonReply(runningSetup())}});
        SetupStagePage* page = scene.pushStage(productionSetup(), QStringLiteral("MILL_03"));
        typePiece(page, minutes, seconds);
        buttonOf(page, "startButton")->click();
        // One start is expected in each row, also in those whose piece time is not sent.
        QTRY_COMPARE(requestsFor(scene.server, kSetupPath, "start_setup").size(), 1);
        const Json body = bodyOf(requestsFor(scene.server, kSetupPath, "start_setup").front());
        QCOMPARE(jsonText(body, "machine_code"), QStringLiteral("MILL_03"));
        // With nothing valid to send the key must be absent; a piece_seconds of 0 would fail here.
        QCOMPARE(body.contains("piece_seconds"), sent > 0);
        if (sent > 0) {
            QCOMPARE(body.at("piece_seconds").get<long long>(), sent);
        }
        // The reply to the start carries a running stage, and the page switches to its completion
        // from that reply.
        QTRY_VERIFY(buttonOf(page, "completeButton")->isVisible());
        QVERIFY(!SetupStagePageProbe::busy(page));
    }

    // The completion takes the start's place once the server has answered: the rest of a double
    // or triple click on the start neither reaches it nor opens its NG question.
    void aRepeatedClickOnTheStartOnlyStarts_data()
    {
        QTest::addColumn<int>("presses");
        QTest::newRow("double click") << 2;
        QTest::newRow("triple click") << 3;
    }
    void aRepeatedClickOnTheStartOnlyStarts()
    {
        QFETCH(int, presses);
        SetupScene scene;
        answerActions(scene.server, kSetupPath, {{QStringLiteral("start_setup"), jsonReply(runningSetup())}});
        SetupStagePage* page = scene.pushStage(productionSetup());
        // No machine is fixed for this page, so one has to be picked before the start button is
        // enabled.
        SetupStagePageProbe::selectMachine(page, QStringLiteral("MILL_01"));
        // A valid piece time is needed for the proof: without it a stray click on the completion
        // would be stopped by the piece time check and no question would open anyway.
        typePiece(page, QStringLiteral("2"), QStringLiteral("5"));
        // The condition is true once the start has been answered and the completion is shown and
        // usable, the state in which a leftover click could do harm.
        repeatedClickOn(buttonOf(page, "startButton"), presses, [page] {
            return buttonOf(page, "completeButton")->isVisible() && !SetupStagePageProbe::busy(page);
        });
        // The completion would load its question's texts first.
        ServerScene::settleRequests();
        QTest::qWait(50); // no second start follows
        QCOMPARE(requestsFor(scene.server, kSetupPath, "start_setup").size(), 1);
        // Looks at each dialog below the page, not just the NG question, and puts the name of an
        // open one into the failure message.
        for (QDialog* dialog : page->findChildren<QDialog*>()) {
            QVERIFY2(!dialog->isVisible(), qPrintable(dialog->objectName()));
        }
    }

    void aStageWithAPieceTimeFillsTheEmptyFieldsAndItsRow()
    {
        SetupScene scene;
        Json setup = productionSetup();
        // Makes the first stage the current one, as it has a piece time of 125 s. The fields show
        // it split into 2 minutes and 5 seconds.
        setup["current_stage"] = setup["stages"][0];
        SetupStagePage* page = scene.pushStage(setup);
        auto* fields = page->findChild<PieceTimeFields*>();
        QCOMPARE(fields->minutesInput()->text(), QStringLiteral("2"));
        QCOMPARE(fields->secondsInput()->text(), QStringLiteral("5"));
        QCOMPARE(shownTexts(page, QStringLiteral("stagePiece")).value(0),
                 appText("prod_piece_time_short") + QStringLiteral(u"：2 ") + appText("setup_minutes")
                     + QStringLiteral(" 5 ") + appText("prod_seconds_unit"));
        // The second stage has no piece time and gets the "missing" text. value() returns an empty
        // string for a row that does not exist, so a missing row fails the comparison and does not
        // crash.
        QCOMPARE(shownTexts(page, QStringLiteral("stagePiece")).value(1), appText("production_piece_time_missing"));
    }

    void theTitleShowsStageOneWithNeitherCurrentStageNorRun()
    {
        SetupScene scene;
        Json setup = productionSetup();
        // One value is null and the other key is removed, so both forms of a missing number are
        // met. The title then falls back to stage 1 and a total of 0.
        setup["current_stage"] = nullptr;
        setup["workflow"].erase("total_stages");
        SetupStagePage* page = scene.pushStage(setup);
        QCOMPARE(titleOf(page), stageOf(1, 0));
    }

    void aRunningStageRefreshesUntilAFaultPausesIt()
    {
        // Set before the page is pushed, since that is when it takes up the period.
        SetupStagePage::setRefreshPeriodForTests(std::chrono::milliseconds(100));
        SetupScene scene;
        Json paused = runningSetup();
        // The run's state, its pause flag and the list of pauses all describe the same open fault
        // pause, as the button lock, the pause line and the pause section each need to show it.
        paused["active_run"]["timing_state"] = "fault_paused";
        paused["active_run"]["timing_paused"] = true;
        paused["active_run"]["current_pause_started_at"] = "2026-11-05 09:00:00";
        paused["active_run"]["fault_pauses"] = Json::array({Json{{"display_state", "fault_paused"},
                                                                 {"paused_at", "2026-11-05 09:00:00"},
                                                                 {"effective_pause_seconds", 60},
                                                                 {"is_open", true}}});
        // The first refresh still finds the stage running and the second finds it paused, so the
        // page has to go on after one reply and stop after the next.
        scene.server.onSequence("GET", kSetupPath, {jsonReply(runningSetup()), jsonReply(paused)});
        SetupStagePage* page = scene.pushStage(runningSetup());
        // Checked right after the push: the timer must already run then, or its stop below would
        // prove nothing.
        QVERIFY(SetupStagePageProbe::timerActive(page));
        QCOMPARE(titleOf(page), stageOf(2, 2));
        QTRY_VERIFY(!SetupStagePageProbe::timerActive(page));
        // A refresh sent before the pause was known may still be on its way: it counts as sent.
        QTRY_COMPARE(requestsInFlight(), 0);
        // Taken after the requests in flight have ended, so the number is final and any higher one
        // later means that the timer was still at work.
        const qsizetype lookups = requestsFor(scene.server, kSetupPath, "lookup").size();
        QVERIFY(lookups >= 2);
        QVERIFY(labelOf(page, "elapsedLine").startsWith(appText("prod_actual_elapsed")));
        QCOMPARE(labelOf(page, "pausedLine"), appText("setup_paused_by_fault"));
        // A section built by the refresh shows on the next turn of the event loop.
        QTRY_COMPARE(shownNamed(page, QStringLiteral("faultPauseSection")).size(), 1);
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        // Four periods of 100 ms, enough for a timer that had not stopped to send more look-ups.
        QTest::qWait(400); // no further look-up follows
        QCOMPARE(requestsFor(scene.server, kSetupPath, "lookup").size(), lookups);
    }

    void aStartFailureRecoversFromTheLookUp()
    {
        SetupScene scene;
        Json running = runningSetup();
        // The server's spelling differs from the chosen MILL_03 in case and spaces. The page must
        // still see the same machine, or it would take the run for somebody else's.
        running["active_run"]["machine_no"] = " mill_03 ";
        // An empty reply tells nothing about the start, so the page looks the order up and finds
        // its own run there.
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("start_setup"), FakeServer::Response::json("")},
                       {QStringLiteral("lookup"), jsonReply(running)}});
        SetupStagePage* page = scene.pushStage(productionSetup());
        SetupStagePageProbe::selectMachine(page, QStringLiteral("MILL_03"));
        buttonOf(page, "startButton")->click();
        QTRY_VERIFY(buttonOf(page, "completeButton")->isVisible());
        QCOMPARE(requestsFor(scene.server, kSetupPath, "lookup").size(), 1);
        // The recovery is silent: the stage is running as the user wanted, so no failure is
        // reported on the way.
        QCOMPARE(scene.snacks.all(), QStringList());
        QVERIFY(!SetupStagePageProbe::busy(page));
    }

    void aStartRefusedForAnOccupiedMachineLooksNothingUp()
    {
        SetupScene scene;
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("start_setup"),
                        FakeServer::Response::json(R"({"success":false,"message_key":"machine_occupied"})")}});
        SetupStagePage* page = scene.pushStage(productionSetup(), QStringLiteral("MILL_01"));
        buttonOf(page, "startButton")->click();
        // Read right after the click, before the event loop can deliver the reply: the page has to
        // lock itself at once, not when the answer comes.
        QVERIFY(SetupStagePageProbe::busy(page));
        QTRY_COMPARE(scene.snack(), appText("machine_occupied"));
        QVERIFY(!SetupStagePageProbe::busy(page));
        // A refusal with a reason is a clear answer. A look-up is for a start whose outcome is
        // unknown, as with an empty reply.
        QVERIFY(requestsFor(scene.server, kSetupPath, "lookup").isEmpty());
        QVERIFY(buttonOf(page, "startButton")->isEnabled());
    }

    void aStartWithoutAMachineAsksForOne()
    {
        SetupScene scene;
        SetupStagePage* page = scene.pushStage(productionSetup());
        // With no choice made yet the button is disabled.
        QVERIFY(!buttonOf(page, "startButton")->isEnabled());
        // An empty string is a choice made, unlike no choice at all. It enables the button, and
        // the start itself has to notice that there is no machine behind it.
        SetupStagePageProbe::selectMachine(page, QString());
        QVERIFY(buttonOf(page, "startButton")->isEnabled());
        buttonOf(page, "startButton")->click();
        // Compared without waiting, as the check happens inside the click and needs no server.
        QCOMPARE(scene.snack(), appText("setup_select_machine"));
        QTest::qWait(50); // nothing is sent
        QVERIFY(requestsFor(scene.server, kSetupPath, "start_setup").isEmpty());
    }

    void theFaultMachineIsTheRunsEvenWithAnotherFixedOne()
    {
        SetupScene scene;
        // MILL_01 is handed to the page while the run is on MILL_03, so the two sources disagree
        // and the case shows which one wins.
        SetupStagePage* page = scene.pushStage(runningSetup(), QStringLiteral("MILL_01"));
        QCOMPARE(SetupStagePageProbe::faultMachine(page), QStringLiteral("MILL_03"));
        // The page asks for the fault status by itself after the push; no button is pressed for
        // it.
        QTRY_COMPARE(requestsFor(scene.server, kFaultPath, "status").size(), 1);
        QCOMPARE(jsonText(bodyOf(requestsFor(scene.server, kFaultPath, "status").front()), "machine_code"),
                 QStringLiteral("MILL_03"));
    }

    void aPieceTimeCorrectionRefreshesAndEmptiesThePicker()
    {
        SetupScene scene;
        SetupStagePage* page = scene.pushStage(productionSetup(), std::nullopt, QStringLiteral("admin"));
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("update_piece_seconds"), jsonReply(productionSetup())}});
        // A machine is picked before the correction so that the case can see the choice being
        // dropped by the refresh.
        SetupStagePageProbe::selectMachine(page, QStringLiteral("MILL_01"));
        QToolButton* edit = nullptr;
        // value(0) gives null while no edit button is shown, so the poll goes on until the first
        // one appears. That one belongs to stage 1.
        QTRY_VERIFY((edit = shownNamed<QToolButton>(page, QStringLiteral("editPieceButton")).value(0)));
        edit->click();
        QDialog* dialog = visibleDialog(page, "pieceTimeDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("pieceMinutes"))->text(), QStringLiteral("2"));
        // The minutes stay at the 2 the dialog was filled with, so the request must carry 2 * 60 +
        // 30 = 150.
        dialog->findChild<QLineEdit*>(QStringLiteral("pieceSeconds"))->setText(QStringLiteral("30"));
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(requestsFor(scene.server, kSetupPath, "update_piece_seconds").size(), 1);
        const Json body = bodyOf(requestsFor(scene.server, kSetupPath, "update_piece_seconds").front());
        QCOMPARE(body.at("piece_seconds").get<long long>(), 150LL);
        QCOMPARE(body.at("stage_no").get<long long>(), 1LL);
        QTRY_VERIFY(!SetupStagePageProbe::busy(page));
        // The picker is back at no choice, not at an empty one, and so the start button is
        // disabled again.
        QCOMPARE(SetupStagePageProbe::selectedMachine(page), std::optional<QString>());
        QVERIFY(!buttonOf(page, "startButton")->isEnabled());
    }

    // The three pages are pushed onto one scene. Each refusal has a text of its own, so a snack
    // left from the step before cannot satisfy the next check.
    void pieceTimeDialogRefusals()
    {
        SetupScene scene;
        // Without the right the edit icon is not offered, and the step says so.
        SetupStagePage* page = scene.pushStage(productionSetup());
        QVERIFY(shownNamed<QToolButton>(page, QStringLiteral("editPieceButton")).isEmpty());
        // Calls the step directly, as there is no icon to click. The step has to check the right
        // by itself and not rely on the icon being hidden.
        SetupStagePageProbe::editPiece(page, 1);
        QCOMPARE(scene.snack(), appText("setup_piece_time_no_permission"));

        Json locked = productionSetup();
        // The lock on the stage holds even for an admin, who could otherwise edit it.
        locked["stages"][0]["piece_seconds_locked"] = true;
        SetupStagePage* admin = scene.pushStage(locked, std::nullopt, QStringLiteral("admin"));
        SetupStagePageProbe::editPiece(admin, 1);
        QCOMPARE(scene.snack(), appText("setup_piece_time_locked"));

        // Not an admin, but with the edit right in the list, which is enough to open the dialog.
        SetupStagePage* allowed = scene.pushStage(productionSetup(), std::nullopt, QStringLiteral("technician"),
                                                  {QStringLiteral("edit_setup_piece_time")});
        SetupStagePageProbe::editPiece(allowed, 1);
        QDialog* dialog = visibleDialog(allowed, "pieceTimeDialog");
        QVERIFY(dialog);
        // 60 is out of range for the seconds, so the dialog's save is refused; 2:60 is not turned
        // into 180 s.
        dialog->findChild<QLineEdit*>(QStringLiteral("pieceSeconds"))->setText(QStringLiteral("60"));
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(scene.snack(), appText("setup_piece_time_required"));
        QVERIFY(requestsFor(scene.server, kSetupPath, "update_piece_seconds").isEmpty());
    }

    void aFailedPieceTimeUpdateEndsBusyWithAMessage()
    {
        SetupScene scene;
        FakeServer::Response dropped;
        dropped.drop = true;
        answerActions(scene.server, kSetupPath, {{QStringLiteral("update_piece_seconds"), dropped}});
        SetupStagePage* page = scene.pushStage(productionSetup(), std::nullopt, QStringLiteral("admin"));
        SetupStagePageProbe::editPiece(page, 1);
        // Saves the time the dialog was filled with; the unchanged value is still sent, and the
        // dropped connection then makes the update fail.
        answerDialog(page, "pieceTimeDialog", "saveButton");
        QTRY_COMPARE(scene.snack(), appText("setup_save_failed"));
        QVERIFY(!SetupStagePageProbe::busy(page));
    }

    // The stage's start is the server's text and its timer the server's count, on a PC in any zone.
    void theTimesFollowTheServerInEveryPcZone()
    {
        SetupStagePage::setRefreshPeriodForTests(std::chrono::milliseconds(50));
        SetupScene scene;
        Json later = runningSetup();
        // 5400 s is an hour and a half, far from the 600 s of the pushed run, so the line shows
        // which payload it was built from.
        later["active_run"]["duration_seconds"] = 5400;
        answerActions(scene.server, kSetupPath, {{QStringLiteral("lookup"), jsonReply(later)}});
        SetupStagePage* page = scene.pushStage(runningSetup());
        // Runs the reading once for each PC time zone and collects the lines, while the page and
        // its refresh stay the same.
        const QStringList read = readInEachPcZone([&scene, page] {
            // Two look-ups more than now have to arrive, because one may have been sent before the
            // zone was changed. A wait that times out is ignored here; the comparison at the end
            // then fails and shows the text that was read.
            const qsizetype seen = requestsFor(scene.server, kSetupPath, "lookup").size();
            (void)QTest::qWaitFor([&] { return requestsFor(scene.server, kSetupPath, "lookup").size() >= seen + 2; },
                                  5000);
            // The refresh does not wait for the lookup before it: the server may have counted both
            // while neither was answered yet, and the pushed stage's run counts 600 s.
            (void)QTest::qWaitFor([&] { return labelOf(page, "elapsedLine").endsWith(formatWorkDuration(5400)); },
                                  5000);
            return labelOf(page, "startedLine") + QStringLiteral(" | ") + labelOf(page, "elapsedLine");
        });
        // The same line is expected for each zone: the start is the server's text unchanged, and
        // the duration is its count of seconds, with no PC clock or zone in between.
        QCOMPARE(read,
                 inEachPcZone(appText("setup_started_at") + QStringLiteral(u"：2026-11-05 08:00:00 | ")
                              + appText("setup_elapsed") + QStringLiteral(u"：") + formatWorkDuration(5400)));
    }
};

TOVRA_TEST(SetupStagePageTest)
#include "setup_stage_page_test.moc"
