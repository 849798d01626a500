/*
 * Drives the setup stage screen through the completion of a running stage and through its machine
 * fault actions, against a fake server. In the completion cases a scene pushes the page, a piece
 * time is typed and the complete button opens the NG question; "no NG" leads straight to
 * complete_setup, "has NG" goes through the NG screen first. Replies are registered before the
 * click that needs them. Results are read from the requests the server recorded, the page on top
 * of the navigator and the snack text. A completion that went through ends on the home page with
 * the stage number in the snack, a refused or cancelled one stays on the stage page.
 */
#include "support/test_registry.h"
#include "support_ui/visible_dialog.h"
#include "ui/navigation/app_navigation.h"
#include "ui/setup/piece_time_fields.h"
#include "ui/setup/setup_page_support.h"
#include "ui/toolkit/navigator.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace {

// Answers the NG question of a completion with that button.
void answerNgQuestion(QWidget* page, const char* button)
{
    // By default a failed QVERIFY returns from this helper alone: the calling case runs on with
    // the failure already recorded, so later checks may fail as a consequence.
    QDialog* dialog = visibleDialog(page, "completeAskNgDialog");
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// Builds the expected snack from the same text entry the screen uses, so doneText(3) differs from
// doneText(2) in the number alone and a wrong stage number is caught.
QString doneText(long long stage)
{
    return appText("setup_stage_n_done").replace(QStringLiteral("{n}"), QString::number(stage));
}

Json stage3Running()
{
    // The running payload is at stage 2. Its stage number stands both in current_stage and in
    // active_run, so both move to 3 together with the total; changing one would give a payload
    // that contradicts itself.
    Json setup = runningSetup();
    setup["workflow"]["total_stages"] = 3;
    setup["current_stage"]["stage_no"] = 3;
    setup["active_run"]["stage_no"] = 3;
    return setup;
}

} // namespace

// Each case builds its own SetupScene, so replies, requests and pages do not carry over. The
// refresh period is static and outlives a scene: the case that shortens it has to put it back
// itself, as this class has no cleanup slot.
class SetupStageCompletionTest : public QObject {
    Q_OBJECT
private slots:
    // Each row breaks another limit: 0:00 adds up to nothing, 60 is one past the last second of a
    // minute even though 3:60 could be read as 240 s, and -1 is below zero.
    void anInvalidPieceTimeSendsNothing_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("seconds");
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("seconds 60") << "3"
                                    << "60";
        QTest::newRow("negative minutes") << "-1"
                                          << "0";
    }
    void anInvalidPieceTimeSendsNothing()
    {
        QFETCH(QString, minutes);
        QFETCH(QString, seconds);
        SetupScene scene;
        SetupStagePage* page = scene.pushStage(runningSetup());
        typePiece(page, minutes, seconds);
        buttonOf(page, "completeButton")->click();
        // The refusal's message is awaited first. The two checks after it look for things that
        // must be absent, and would pass too early if the click had not been handled yet.
        QTRY_COMPARE(scene.snack(), appText("setup_piece_time_required"));
        // Searches the page's children whether visible or not, so a question that was built but
        // kept hidden would fail here too.
        QVERIFY(page->findChildren<QDialog*>(QStringLiteral("completeAskNgDialog")).isEmpty());
        QVERIFY(requestsFor(scene.server, kSetupPath, "complete_setup").isEmpty());
    }

    void aCancelledQuestionSendsNothing()
    {
        SetupScene scene;
        SetupStagePage* page = scene.pushStage(runningSetup());
        typePiece(page, QStringLiteral("1"), QStringLiteral("0"));
        buttonOf(page, "completeButton")->click();
        QDialog* dialog = visibleDialog(page, "completeAskNgDialog");
        QVERIFY(dialog);
        // Rejecting the dialog is the way out without choosing either button, which must count as
        // no answer and not as "no NG".
        dialog->reject();
        // An absence cannot be polled for, so the event loop runs for a fixed 100 ms in which a
        // wrong request would reach the server.
        QTest::qWait(100); // nothing is sent
        QVERIFY(requestsFor(scene.server, kSetupPath, "complete_setup").isEmpty());
        // A page left busy after the cancel would keep its complete button locked, and the stage
        // could not be completed at a second try.
        QVERIFY(!SetupStagePageProbe::busy(page));
        QCOMPARE(scene.navigator.topPage(), page);
    }

    void hasNgWithoutNgOfTheStageDoesNotComplete()
    {
        SetupScene scene;
        Json setup = runningSetup();
        // The NG belongs to stage 1 while stage 2 is running. Its two pieces must not count as the
        // NG the user has just claimed for this stage.
        setup["ng_records"] = Json::array({Json{{"stage_no", 1}, {"option_name", "毛邊"}, {"quantity", 2}}});
        SetupStagePage* page = scene.pushStage(setup);
        typePiece(page, QStringLiteral("1"), QStringLiteral("0"));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "hasNgButton");
        // The NG screen left without saving.
        QTRY_VERIFY(qobject_cast<SetupNgPage*>(scene.navigator.topPage()));
        // Popped without a value, so the stage page gets no new payload from the NG screen and has
        // to find out by itself whether the stage has NG.
        scene.navigator.pop();
        // Read again first; then no word about a count nobody typed.
        QTRY_COMPARE(scene.snack(), appText("ng_not_registered"));
        QVERIFY(requestsFor(scene.server, kSetupPath, "complete_setup").isEmpty());
        QVERIFY(!SetupStagePageProbe::busy(page));
    }

    void hasNgWithEarlierNgOfTheStageCompletes()
    {
        SetupScene scene;
        Json setup = runningSetup();
        // One piece is already registered for stage 2, the running one. That alone backs the "has
        // NG" answer, so leaving the NG screen without adding anything still completes.
        setup["ng_records"] = Json::array({Json{{"stage_no", 2}, {"option_name", "毛邊"}, {"quantity", 1}}});
        answerActions(scene.server, kSetupPath, {{QStringLiteral("complete_setup"), jsonReply(productionSetup())}});
        SetupStagePage* page = scene.pushStage(setup);
        typePiece(page, QStringLiteral("1"), QStringLiteral("0"));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "hasNgButton");
        QTRY_VERIFY(qobject_cast<SetupNgPage*>(scene.navigator.topPage()));
        scene.navigator.pop();
        // Going home and the snack are both awaited, since the completion's reply arrives through
        // the event loop after the pop.
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_COMPARE(scene.snack(), doneText(2));
    }

    void hasNgCompletesWithTheNgTheNgScreenAdded()
    {
        SetupScene scene;
        Json setup = runningSetup();
        // At the start there is NG for stage 1 alone, which is not enough to complete stage 2. The
        // completion at the end therefore depends on the record added on the NG screen.
        setup["ng_records"] = Json::array({Json{{"stage_no", 1}, {"option_name", "毛邊"}, {"quantity", 2}}});
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("ng_options"), setupNgOptions()},
                       {QStringLiteral("complete_setup"), jsonReply(productionSetup())}});
        SetupStagePage* page = scene.pushStage(setup);
        typePiece(page, QStringLiteral("1"), QStringLiteral("0"));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "hasNgButton");
        SetupNgPage* ng = nullptr;
        // QTRY_VERIFY evaluates its expression again at each poll, so the assignment inside leaves
        // ng at the page that finally came on top. It stays null while another page is there.
        QTRY_VERIFY((ng = qobject_cast<SetupNgPage*>(scene.navigator.topPage())));
        // Opening the NG screen must not complete the stage yet: at this moment the NG of stage 2
        // is still to be entered.
        QVERIFY(requestsFor(scene.server, kSetupPath, "complete_setup").isEmpty());
        // The stage screen's payload, all stages' NG included.
        QTRY_COMPARE(shownNamed(ng, QStringLiteral("ngRecordRow")).size(), 1);
        // Adds to a copy of the pushed payload, so it holds the old stage 1 record and a new one
        // for stage 2, as a payload does after a registration.
        Json added = setup;
        added["ng_records"].push_back(Json{{"stage_no", 2}, {"option_name", "刮傷"}, {"quantity", 1}});
        scene.navigator.pop(QVariant::fromValue(payloadOf(added)));
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_COMPARE(scene.snack(), doneText(2));
        // Both the popped payload and a read could lead to a completion, so the count makes sure
        // that just one was sent.
        QCOMPARE(requestsFor(scene.server, kSetupPath, "complete_setup").size(), 1);
    }

    // NG whose registration and read both lost their answers: nothing is sent again from the NG
    // screen, the stage screen reads the order when it comes back, and completes only once a read
    // succeeded, with the NG the server holds.
    void aStageLeftWithItsNgOutcomeUnknownCompletesOnlyAfterARead()
    {
        SetupScene scene;
        const Json setup = runningSetup();
        // The server's view after the registration: two pieces for stage 2 under id 31. The page
        // is pushed with the payload without them and can learn of them through a read alone.
        Json booked = setup;
        booked["ng_records"] =
            Json::array({Json{{"id", 31}, {"stage_no", 2}, {"option_name", "毛邊"}, {"quantity", 2}}});
        // A dropped response lets the request reach the server and then breaks the connection. The
        // client cannot tell whether the NG was booked, and the look-up that should settle it
        // fails the same way.
        FakeServer::Response reset;
        reset.drop = true;
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("ng_options"), setupNgOptions()},
                       {QStringLiteral("add_ng"), reset},
                       {QStringLiteral("lookup"), reset},
                       {QStringLiteral("complete_setup"), jsonReply(productionSetup())}});
        // Counts the requests of an action at the moment of the call, so it can be polled inside
        // QTRY macros and also kept as a starting value to compare with.
        const auto sent = [&scene](const char* action) { return requestsFor(scene.server, kSetupPath, action).size(); };
        SetupStagePage* page = scene.pushStage(setup);
        typePiece(page, QStringLiteral("1"), QStringLiteral("0"));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "hasNgButton");
        // A QPointer turns null when the NG page is destroyed. The page is left and opened again
        // below, and a plain pointer would dangle in between.
        QPointer<SetupNgPage> ng;
        QTRY_VERIFY((ng = qobject_cast<SetupNgPage*>(scene.navigator.topPage())));
        // The reasons come from the ng_options reply, so the loop below would find nothing to
        // click if it ran before the rows are shown.
        QTRY_VERIFY(!shownNamed(ng, QStringLiteral("reasonRow")).isEmpty());
        // The reason is picked by its text, which keeps the case independent of the order of the
        // options.
        for (QRadioButton* row : shownNamed<QRadioButton>(ng, QStringLiteral("reasonRow"))) {
            if (row->text() == QStringLiteral("毛邊")) {
                row->click();
            }
        }
        ng->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(QStringLiteral("2"));
        buttonOf(ng, "confirmButton")->click();
        // Qt sends a read again by itself when its connection breaks before the answer: the server
        // may count each read whose answer is lost more than once.
        QTRY_VERIFY(sent("lookup") > 0);
        // Waits until the NG page has given up on both requests. The null check comes first, as
        // the page must still be there at this point.
        QTRY_VERIFY(ng && !SetupNgPageProbe::busy(ng));

        // The NG screen said the same; this is the stage screen's own read failing.
        scene.snacks.clear();
        // Because of repeated reads no exact number can be expected here. The count is kept, and a
        // higher one later proves that the stage page sent a read of its own.
        const qsizetype ngScreenReads = sent("lookup");
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), page);
        QTRY_VERIFY(sent("lookup") > ngScreenReads);
        QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
        // A failed read must leave the completion available, since the next click on it is what
        // tries the read again.
        QTRY_VERIFY(buttonOf(page, "completeButton")->isEnabled());
        QCOMPARE(sent("complete_setup"), 0);

        // The connection back, the next completion reads the order first: the NG was booked.
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("ng_options"), setupNgOptions()},
                       {QStringLiteral("lookup"), jsonReply(booked)},
                       {QStringLiteral("complete_setup"), jsonReply(productionSetup())}});
        const qsizetype failedReads = sent("lookup");
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "hasNgButton");
        // Compared without waiting: the read has to come before the question, so it is already
        // counted once the question is answered. The exact "plus one" holds because this read gets
        // its reply and is not repeated.
        QCOMPARE(sent("lookup"), failedReads + 1);
        QTRY_VERIFY((ng = qobject_cast<SetupNgPage*>(scene.navigator.topPage())));
        // The title shows the two pieces from the server's payload, which proves that the NG
        // screen was opened with the read result and not with the payload the stage page started
        // from.
        QTRY_COMPARE(shownTexts(ng, QStringLiteral("ngRecordTitle")), QStringList{QStringLiteral("毛邊 2 PCS")});
        fireAndForget(safeBack(ng));
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_COMPARE(scene.snack(), doneText(2));
        QCOMPARE(sent("complete_setup"), 1);
        // The lost registration was in fact booked, so a second add_ng could have registered the
        // same two pieces twice.
        QCOMPARE(sent("add_ng"), 1);
    }

    // The expected bodies differ in run_id alone. A run without an id leaves the key out
    // altogether; it does not send null or 0.
    void theNgOfACompletionIsBookedToTheRunWhenItsIdIsKnown_data()
    {
        QTest::addColumn<bool>("runHasId");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("run 9") << true
                               << QByteArray(R"({"action":"add_ng","control_no":"C1","ng_option_id":3,"quantity":1,)"
                                             R"("note":"","run_id":9,"lang":"zh-TW"})");
        QTest::newRow("a run without an id") << false
                                             << QByteArray(R"({"action":"add_ng","control_no":"C1","ng_option_id":3,)"
                                                           R"("quantity":1,"note":"","lang":"zh-TW"})");
    }
    void theNgOfACompletionIsBookedToTheRunWhenItsIdIsKnown()
    {
        QFETCH(bool, runHasId);
        QFETCH(QByteArray, body);
        SetupScene scene;
        Json setup = runningSetup();
        if (!runHasId) {
            // The running stage's id stands in two places, the top-level active_run and the run
            // inside the second entry of stages. Leaving one would still give the page an id to
            // send.
            setup["active_run"].erase("id");
            setup["stages"][1]["active_run"].erase("id");
        }
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("ng_options"), setupNgOptions()}, {QStringLiteral("add_ng"), jsonReply(setup)}});
        SetupStagePage* page = scene.pushStage(setup);
        typePiece(page, QStringLiteral("1"), QStringLiteral("0"));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "hasNgButton");
        SetupNgPage* ng = nullptr;
        QTRY_VERIFY((ng = qobject_cast<SetupNgPage*>(scene.navigator.topPage())));
        // Waits for the full list of three reasons, so that the wanted one is there when the loop
        // looks for it.
        QTRY_COMPARE(shownNamed<QRadioButton>(ng, QStringLiteral("reasonRow")).size(), 3);
        for (QRadioButton* row : shownNamed<QRadioButton>(ng, QStringLiteral("reasonRow"))) {
            if (row->text() == QStringLiteral("毛邊")) {
                row->click();
            }
        }
        // The quantity field is left as it is; the expected body shows that it stands at 1 then.
        buttonOf(ng, "confirmButton")->click();
        QTRY_COMPARE(requestsFor(scene.server, kSetupPath, "add_ng").size(), 1);
        // Compares raw bytes, so the order of the keys, the empty note and the language count as
        // well as the values.
        QCOMPARE(requestsFor(scene.server, kSetupPath, "add_ng").front().body, body);
    }

    void aCompletedStageGoesHomeWithItsNumber()
    {
        SetupScene scene;
        FakeServer::Response completion = jsonReply(productionSetup());
        completion.held = true; // until the refreshes below have landed
        answerActions(
            scene.server, kSetupPath,
            {{QStringLiteral("complete_setup"), completion}, {QStringLiteral("lookup"), jsonReply(stage3Running())}});
        // The short period is in force just around the push, where the page takes it up. It is put
        // back before the first check that could end the case early, so later cases do not inherit
        // 50 ms.
        SetupStagePage::setRefreshPeriodForTests(std::chrono::milliseconds(50));
        SetupStagePage* page = scene.pushStage(stage3Running());
        SetupStagePage::setRefreshPeriodForTests(SetupStagePage::kRefreshPeriod);
        typePiece(page, QStringLiteral("2"), QStringLiteral("5"));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "noNgButton");
        QTRY_COMPARE(requestsFor(scene.server, kSetupPath, "complete_setup").size(), 1);
        // Refreshes land while the completion is outstanding: it stays the only one.
        QTRY_VERIFY(requestsFor(scene.server, kSetupPath, "lookup").size() >= 2);
        QVERIFY(SetupStagePageProbe::busy(page));
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        const Json body = bodyOf(requestsFor(scene.server, kSetupPath, "complete_setup").front());
        // 2 minutes and 5 seconds are sent as one number: 2 * 60 + 5 = 125.
        QCOMPARE(body.at("piece_seconds").get<long long>(), 125LL);
        QCOMPARE(jsonText(body, "control_no"), QStringLiteral("C1"));
        // The completion's answer goes out now, after the checks that need it outstanding.
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_COMPARE(scene.snack(), doneText(3));
    }

    // Three answers that do not look like a plain success although the stage is done: a success
    // whose refresh failed, no answer, and a refusal. The first adds a line to the snack, the
    // other two leave it as after a normal completion.
    void aFailedCompletionThatTheServerDidGoesHome_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("extraLine");
        QTest::newRow("refresh failed") << QByteArray(R"({"success":true,"refresh_failed":true})") << false
                                        << appText("setup_refresh_failed");
        QTest::newRow("connection lost, no run any more") << QByteArray() << true << QString();
        QTest::newRow("refused, but no run any more")
            << QByteArray(R"({"success":false,"message_key":"setup_no_pending_stage"})") << false << QString();
    }
    void aFailedCompletionThatTheServerDidGoesHome()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, drop);
        QFETCH(QString, extraLine);
        SetupScene scene;
        FakeServer::Response answer = FakeServer::Response::json(reply);
        // In the dropped row the reply bytes are empty and do not matter, since the connection
        // breaks in place of an answer.
        answer.drop = drop;
        // The look-up returns a payload without a run. For the lost and the refused answer this is
        // the evidence that the stage was completed after all.
        answerActions(
            scene.server, kSetupPath,
            {{QStringLiteral("complete_setup"), answer}, {QStringLiteral("lookup"), jsonReply(productionSetup())}});
        SetupStagePage* page = scene.pushStage(runningSetup());
        typePiece(page, QStringLiteral("1"), QStringLiteral("0"));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "noNgButton");
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        // An extra line follows the usual text after a line break; without one the snack must be
        // exactly the usual text, with no trailing break.
        QTRY_COMPARE(scene.snack(), extraLine.isEmpty() ? doneText(2) : doneText(2) + QLatin1Char('\n') + extraLine);
    }

    // The look-up after a lost completion answer is still out when the screen is left: its reply
    // finds the screen gone and touches nothing.
    void aScreenLeftDuringTheLookUpAfterALostCompletionIsLeftAlone()
    {
        SetupScene scene;
        FakeServer::Response lost;
        lost.drop = true;
        // Held back, so the reply is still outstanding while the page is taken away and goes out
        // on releaseHeld.
        FakeServer::Response slowLookUp = jsonReply(productionSetup());
        slowLookUp.held = true;
        // The screen is left as the look-up arrives, so that its answer always finds it gone.
        bool completionSent = false;
        bool leftDuringLookUp = false;
        scene.server.on("", kSetupPath, [&](const FakeServer::Request& request) {
            const QString action = actionOf(request);
            if (action == QLatin1String("complete_setup")) {
                completionSent = true;
                return lost;
            }
            // A look-up before the completion is a plain refresh and must not remove the page,
            // hence completionSent. The second flag makes the pop happen once, even if more
            // look-ups arrive.
            if (action == QLatin1String("lookup") && completionSent && !leftDuringLookUp) {
                leftDuringLookUp = true;
                scene.navigator.pop(false);
            }
            return action == QLatin1String("lookup") ? slowLookUp : FakeServer::Response::json(R"({"success":false})");
        });
        // The QPointer is how the case sees the page's destruction; it does not keep the page
        // alive.
        QPointer<SetupStagePage> page = scene.pushStage(runningSetup());
        typePiece(page, QStringLiteral("1"), QStringLiteral("0"));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "noNgButton");
        QTRY_VERIFY(leftDuringLookUp);
        // The page must be destroyed before the reply is released. Otherwise the answer could
        // still find it and the case would test nothing.
        QTRY_VERIFY(!page);
        scene.server.releaseHeld();
        // Both steps let the late reply and whatever it has queued run to the end, so that the two
        // checks below see their effect, if there is one.
        scene.settleRequests();
        QCoreApplication::processEvents();
        QCOMPARE(scene.navigator.topPage(), scene.home);
        // Compares the whole list of snacks, so a message shown at an earlier moment of the case
        // would fail too.
        QCOMPARE(scene.snacks.all(), QStringList());
    }

    // The counterpart of a refusal after which the run is gone: here the look-up still shows the
    // run, so the refusal stands and its own message_key picks the text.
    void aRefusedCompletionStaysWithTheMessage()
    {
        SetupScene scene;
        answerActions(scene.server, kSetupPath,
                      {{QStringLiteral("complete_setup"),
                        FakeServer::Response::json(R"({"success":false,"message_key":"setup_timing_paused"})")},
                       {QStringLiteral("lookup"), jsonReply(runningSetup())}});
        SetupStagePage* page = scene.pushStage(runningSetup());
        typePiece(page, QStringLiteral("1"), QStringLiteral("0"));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion(page, "noNgButton");
        QTRY_COMPARE(scene.snack(), appText("setup_timing_paused"));
        QCOMPARE(scene.navigator.topPage(), page);
        QVERIFY(!SetupStagePageProbe::busy(page));
        QVERIFY(buttonOf(page, "completeButton")->isEnabled());
    }

    void anActiveFaultWithoutTheClearRightHidesBothButtonsAndLocksCompletion()
    {
        SetupScene scene;
        Json setup = runningSetup();
        // The fault is part of the pushed payload, so the page has to show it from the start
        // without a fault action.
        setup["machine_fault"] = Json{{"active", true}, {"fault_started_at", "2026-11-05 09:00:00"}};
        SetupStagePage* page =
            scene.pushStage(setup, std::nullopt, QStringLiteral("worker"), {QStringLiteral("machine_fault_report")});
        QVERIFY(SetupStagePageProbe::shownFault(page).active);
        // isVisibleTo asks whether the button would show if the page did, so the result does not
        // depend on the window being on screen.
        QVERIFY(!buttonOf(page, "clearFaultButton")->isVisibleTo(page));
        // The worker holds the right to report, yet the button is hidden: with a fault active
        // there is nothing to report.
        QVERIFY(!buttonOf(page, "reportFaultButton")->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        QVERIFY(shownNamed(page, QStringLiteral("machineFaultBanner")).size() == 1);
        // QAbstractButton::click does nothing on a disabled button. Emitting the signal directly
        // reaches the handler, which must refuse by itself and name the fault.
        QMetaObject::invokeMethod(buttonOf(page, "completeButton"), "clicked");
        QCOMPARE(scene.snack(), appText("machine_fault_active"));
    }

    void reportingAFaultSendsTheRunsMachineAndProcessThenShowsThePause()
    {
        SetupScene scene;
        Json job = runningSetup();
        // With the process code emptied, the process name expected in the request cannot have been
        // taken from it.
        job["job"]["current_process_code"] = "";
        // What a look-up returns once the fault is active: the run's timing is paused as well. The
        // reply to start carries the fault alone, so the pause line needs this payload.
        Json paused = job;
        paused["active_run"]["timing_paused"] = true;
        paused["active_run"]["timing_state"] = "fault_paused";
        paused["machine_fault"] = Json{{"active", true}};
        answerActions(scene.server, kSetupPath, {{QStringLiteral("lookup"), jsonReply(paused)}});
        answerActions(
            scene.server, kFaultPath,
            {{QStringLiteral("status"), noFault()},
             {QStringLiteral("start"), FakeServer::Response::json(R"({"ok":true,"machine_fault":{"active":true}})")}});
        // The page gets MILL_01 as its machine while the run is on MILL_03. The request must name
        // the run's machine, or the fault would be booked to the wrong one.
        SetupStagePage* page = scene.pushStage(job, QStringLiteral("MILL_01"));
        buttonOf(page, "reportFaultButton")->click();
        QDialog* confirm = visibleDialog(page, "confirmDialog");
        QVERIFY(confirm);
        confirm->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(requestsFor(scene.server, kFaultPath, "start").size(), 1);
        const Json body = bodyOf(requestsFor(scene.server, kFaultPath, "start").front());
        QCOMPARE(jsonText(body, "machine_code"), QStringLiteral("MILL_03"));
        QCOMPARE(jsonText(body, "process_name"), QStringLiteral("銑床"));
        QCOMPARE(jsonText(body, "work_type"), QStringLiteral("setup"));
        QCOMPARE(body.at("stage_no").get<long long>(), 2LL);
        QCOMPARE(body.at("job_id").get<long long>(), 31LL);
        // The page stays busy until the fault action has finished; the fault and the pause line
        // are compared after that.
        QTRY_VERIFY(!SetupStagePageProbe::busy(page));
        QVERIFY(SetupStagePageProbe::shownFault(page).active);
        QCOMPARE(labelOf(page, "pausedLine"), appText("setup_paused_by_fault"));
        QVERIFY(buttonOf(page, "clearFaultButton")->isVisibleTo(page));
    }

    // A refusal shows the message key from the server's body. A broken connection brings no body,
    // so the page falls back to a text of its own.
    void aFaultActionFailingEndsBusyWithAMessage_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << false << "machine_fault_no_permission";
        QTest::newRow("no connection") << true << "nas_connection_failed";
    }
    void aFaultActionFailingEndsBusyWithAMessage()
    {
        QFETCH(bool, drop);
        QFETCH(QString, message);
        SetupScene scene;
        Json setup = runningSetup();
        setup["machine_fault"] = Json{{"active", true}};
        // Sent with status 403, which checks that the message is taken from the body of an error
        // status too. The second row drops the connection in place of this answer.
        FakeServer::Response clear =
            FakeServer::Response::json(R"({"ok":false,"message_key":"machine_fault_no_permission"})", 403);
        clear.drop = drop;
        answerActions(scene.server, kFaultPath, {{QStringLiteral("clear"), clear}});
        SetupStagePage* page = scene.pushStage(setup);
        buttonOf(page, "clearFaultButton")->click();
        QDialog* confirm = visibleDialog(page, "confirmDialog");
        QVERIFY(confirm);
        confirm->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(scene.snack(), appText(message));
        QVERIFY(!SetupStagePageProbe::busy(page));
        // The fault is still active after the failure, so the button has to be usable for another
        // try.
        QVERIFY(buttonOf(page, "clearFaultButton")->isEnabled());
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output is included below it, where the
// class definition is already known.
TOVRA_TEST(SetupStageCompletionTest)
#include "setup_stage_completion_test.moc"
