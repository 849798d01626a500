/*
 * Drives the production job page of a Qt GUI against a fake server and checks what it shows, what
 * it sends and which run screens it opens. Each test builds its own scene, pushes a page with a
 * JSON job payload that it may patch first, then selects a stage or clicks and waits for the event
 * loop to bring the result. Most run screens are replaced by a recording opener whose list of
 * stage numbers is compared exactly, so one opening too many fails as surely as a missing one.
 * Closing a run screen makes the page look the order up again, which is why several tests count
 * lookups or wait until the page is no longer busy.
 */
#include "core/setup/setup_stage_of_text.h"
#include "support/labelled_line.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/screenshot.h"
#include "support_ui/window_input.h"
#include "ui/production/production_page_support.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The payload with stage `index` given an active run.
Json withActiveRun(Json payload, std::size_t index, const char* machine, long long id = 77)
{
    // The index is zero-based while the page counts stages from 1, so index 1 puts the run on
    // stage 2. A running stage must not be startable as well, so can_start is cleared along with
    // it.
    payload["stages"][index]["active_run"] = runningOn(machine, id);
    payload["stages"][index]["can_start"] = false;
    return payload;
}

// The job on stage 2 (startable on MILL_03, 50 available) after the given changes to it.
Json stage2(const std::function<void(Json&)>& change)
{
    // Each call starts from a fresh fixture payload, so a change made for one row cannot leak into
    // the next. Entry 1 of the array is stage 2.
    Json payload = productionJob();
    change(payload["stages"][1]);
    return payload;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once per row. A failed check returns from the
// slot at once, so cleanup that must happen even then belongs in a destructor.
class ProductionJobPageTest : public QObject {
    Q_OBJECT
private slots:
    // The payload carries three stages, and the total of 3 has to come from counting them. The
    // same count is the second number in each card's title.
    void theHeaderAndCardsCountTheStagesWhenNoTotalIsSent()
    {
        ProductionScene scene;
        ProductionJobPage* page = scene.pushJob(productionJob());
        QCOMPARE(labelOf(page, "totalLine"), labelledLine("setup_total_stages", QStringLiteral("3")));
        QCOMPARE(labelOf(page, "drawingLine"), labelledLine("setup_drawing_no", QStringLiteral("DWG-9")));
        QCOMPARE(shownTexts(page, QStringLiteral("stageTitle")),
                 (QStringList{setupStageOfText(1, 3), setupStageOfText(2, 3), setupStageOfText(3, 3)}));
        // Nothing is selected yet: no operating section.
        QVERIFY(shownNamed(page, QStringLiteral("operatingTitle")).isEmpty());
        // Visibility is asked relative to the page, so the answer depends on what the page itself
        // has hidden and not on whether its window is on the screen.
        QVERIFY(!buttonOf(page, "startButton")->isVisibleTo(page));
    }

    // The rows go from the strongest sign to the weakest. An active run wins even when both
    // statuses say completed, a NG quantity of 3 without a status means incomplete, and neither of
    // them means not started.
    void stageCardsNameTheProductionState_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QString>("key");
        QTest::newRow("active run whatever its status") << QByteArray(R"({"production_status":"completed",
            "active_run":{"id":5,"machine_no":"MILL_03","status":"completed"}})")
                                                        << "prod_in_progress";
        QTest::newRow("only NG") << QByteArray(R"({"production_status":"","ng_qty":3})") << "prod_incomplete";
        QTest::newRow("nothing") << QByteArray(R"({"production_status":""})") << "prod_not_started";
    }
    void stageCardsNameTheProductionState()
    {
        QFETCH(QByteArray, change);
        QFETCH(QString, key);
        ProductionScene scene;
        const Json patch = Json::parse(change.toStdString());
        // The update replaces just the top-level keys named in the patch and keeps the rest of
        // stage 2, so a row lists only what differs from the fixture.
        ProductionJobPage* page = scene.pushJob(stage2([&](Json& stage) { stage.update(patch); }));
        // Entry 1 is the card of stage 2, and the production state is expected on its second line.
        // value() yields an empty string when a card or line is missing, so the comparison fails
        // cleanly instead of reading out of range.
        const QStringList lines = shownTexts(page, QStringLiteral("stageLines")).value(1).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(1), labelledLine("prod_production_label", appText(key)));
    }

    // Records with the same reason are added up within a stage: 2 and 1 give 3 on the first card,
    // while the record of stage 2 appears on its own card with 4. Checking the end of the text
    // also shows that no other stage's reason follows.
    void stageCardsListTheNgReasonsOfTheirStage()
    {
        ProductionScene scene;
        Json payload = productionJob();
        payload["ng_records"] = Json::parse(R"([
            {"id":1,"stage_no":1,"option_name":"毛邊","quantity":2},
            {"id":2,"stage_no":1,"option_name":"毛邊","quantity":1},
            {"id":3,"stage_no":2,"option_name":"刮傷","quantity":4}])");
        ProductionJobPage* page = scene.pushJob(payload);
        const QStringList cards = shownTexts(page, QStringLiteral("stageLines"));
        QVERIFY(cards.value(0).endsWith(QStringLiteral(u"\n  毛邊：3")));
        QVERIFY(cards.value(1).endsWith(QStringLiteral(u"\n  刮傷：4")));
    }

    // Expected: the stage selected (0: none) and whether its run screen opened.
    void automaticOpening_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<long long>("selected");
        QTest::addColumn<bool>("opened");
        const auto dump = [](const Json& json) { return QByteArray::fromStdString(json.dump()); };
        // Both the run and its stage are moved to MILL_01, because a match on either one would
        // make stage 1 a candidate for MILL_03. Stage 2 is then the one left to select.
        Json onOther = withActiveRun(productionJob(), 0, "MILL_01", 70);
        onOther["stages"][0]["machine_no"] = "MILL_01";
        QTest::newRow("run on another machine passed over, startable selected")
            << dump(onOther) << " mill_03 " << 2LL << false;
        // Stage 2 is startable on MILL_03 too, yet the active run on stage 3 comes first. The
        // blanks and small letters in the given code must not prevent the match.
        QTest::newRow("run on the stage's machine")
            << dump(withActiveRun(productionJob(), 2, "MILL_03")) << " mill_03 " << 3LL << true;
        // Here the run's machine carries the small letters and the trailing blank, so both sides
        // of the comparison have to be normalised.
        Json runMachine = withActiveRun(productionJob(), 0, "mill_03 ");
        QTest::newRow("run's own machine matches") << dump(runMachine) << "MILL_03" << 1LL << true;
        QTest::newRow("nothing on that machine") << dump(productionJob()) << "MILL_09" << 0LL << false;
        // Stage 2 comes earlier and is startable, but a run already going on stage 3 is preferred.
        QTest::newRow("no machine: first active run")
            << dump(withActiveRun(productionJob(), 2, "MILL_05")) << "" << 3LL << true;
        QTest::newRow("no machine, no run: first startable") << dump(productionJob()) << "" << 2LL << false;
    }
    void automaticOpening()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, machine);
        QFETCH(long long, selected);
        QFETCH(bool, opened);
        // Declared before the scene, so it is destroyed after it and is still there while the
        // scene and its pages are taken down.
        RecordingRunOpener runs;
        ProductionScene scene;
        std::optional<QString> code;
        // An empty column stands for no machine at all: the optional stays unset instead of
        // holding an empty code.
        if (!machine.isEmpty()) {
            code = machine;
        }
        // The last argument turns automatic opening on. Tests that leave it out get a page that
        // waits for a selection.
        ProductionJobPage* page = scene.pushJob(Json::parse(payload.toStdString()), code, true);
        if (selected) {
            QTRY_COMPARE(ProductionJobPageProbe::selected(page).value_or(0), selected);
        } else {
            QTest::qWait(100); // nothing is chosen
            QVERIFY(!ProductionJobPageProbe::selected(page));
        }
        // The expected list holds the selected stage once or is empty, so a wrong stage and a
        // repeated opening both fail here.
        QCOMPARE(runs.opened, opened ? QList<long long>{selected} : QList<long long>{});
        QVERIFY(!ProductionJobPageProbe::busy(page));
    }

    void withoutAutomaticOpeningNothingIsSelected()
    {
        RecordingRunOpener runs;
        ProductionScene scene;
        // This payload has an active run that automatic opening without a machine would pick, so
        // an empty selection shows that the switch is what matters.
        ProductionJobPage* page = scene.pushJob(withActiveRun(productionJob(), 0, "MILL_01"));
        QTest::qWait(100); // nothing is chosen
        QVERIFY(!ProductionJobPageProbe::selected(page));
        QVERIFY(runs.opened.isEmpty());
    }

    // Each stage shows either the start form or a note saying why there is none. The planned
    // quantity starts at the available 50 for stage 2 and stays blank for a stage that cannot be
    // started.
    void selectingResetsTheFormAndShowsTheOneWayOn_data()
    {
        QTest::addColumn<long long>("stage");
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("form");
        QTest::newRow("startable") << 2LL << "50"
                                   << "" << true;
        QTest::newRow("nothing available") << 1LL << ""
                                           << "prod_no_available_qty" << false;
        QTest::newRow("setup not done") << 3LL << ""
                                        << "prod_cannot_run_setup_incomplete" << false;
    }
    void selectingResetsTheFormAndShowsTheOneWayOn()
    {
        QFETCH(long long, stage);
        QFETCH(QString, planned);
        QFETCH(QString, note);
        QFETCH(bool, form);
        ProductionScene scene;
        ProductionJobPage* page = scene.pushJob(productionJob());
        // Stage 2 is selected and its fields are changed first, so that the later tap has
        // something to reset. In the startable row the tap hits the stage already selected, and
        // even then mold goes back from 4 to 1 and planned from 9 to 50.
        ProductionJobPageProbe::select(page, 2);
        ProductionJobPageProbe::mold(page)->setText(QStringLiteral("4"));
        ProductionJobPageProbe::planned(page)->setText(QStringLiteral("9"));
        // A tap on the card selects as well. Rebuilt cards show on the next turn of the event loop.
        QTRY_VERIFY(shownNamed(page, QStringLiteral("stageCard")).size() >= int(stage));
        // Stage numbers count from 1 and the list from 0. The wait before this makes sure the list
        // is long enough, since value() would otherwise give a null widget to click on.
        QWidget* card = shownNamed(page, QStringLiteral("stageCard")).value(int(stage) - 1);
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(ProductionJobPageProbe::selected(page).value_or(0), stage);
        QCOMPARE(ProductionJobPageProbe::mold(page)->text(), QStringLiteral("1"));
        QCOMPARE(ProductionJobPageProbe::planned(page)->text(), planned);
        QCOMPARE(labelOf(page, "operatingNote"), note.isEmpty() ? QString() : appText(note));
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("startForm"))->isVisibleTo(page), form);
        // None of these stages has an active run, so there is nothing to continue whichever row is
        // tested.
        QVERIFY(!buttonOf(page, "continueButton")->isVisibleTo(page));
    }

    void aStageWithoutPieceTimeSaysSoInsteadOfTheForm()
    {
        ProductionScene scene;
        // Only the piece time changes. The stage is still startable by the server's word, so the
        // missing time alone has to hide the form.
        ProductionJobPage* page = scene.pushJob(stage2([](Json& stage) { stage["piece_seconds"] = 0; }));
        ProductionJobPageProbe::select(page, 2);
        QCOMPARE(labelOf(page, "operatingNote"), appText("production_piece_time_missing"));
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("startForm"))->isVisibleTo(page));
    }

    // Selecting a running stage opens its run straight away, without a wait. The button stays on
    // offer for going back in after that screen has closed, which gives the second 2 in the list.
    void aRunningStageOffersToContinue()
    {
        RecordingRunOpener runs;
        ProductionScene scene;
        ProductionJobPage* page = scene.pushJob(withActiveRun(productionJob(), 1, "MILL_03"));
        ProductionJobPageProbe::select(page, 2);
        QCOMPARE(runs.opened, QList<long long>{2});
        QVERIFY(buttonOf(page, "continueButton")->isVisibleTo(page));
        buttonOf(page, "continueButton")->click();
        QTRY_COMPARE(runs.opened, (QList<long long>{2, 2}));
        // The opener is also told where the run screen's way back leads, here the production home
        // page.
        QCOMPARE(runs.backTargets.value(0), QStringLiteral("production_home"));
    }

    // The run screen's writes change the order (a fault cleared, NG, a pause): the job screen
    // reads it when the run screen closes, and a continue pressed while that read runs opens the
    // run with what the read gives.
    void theOrderIsReadAgainWhenTheRunScreenCloses()
    {
        RecordingRunOpener runs;
        ProductionScene scene;
        Json faulted = withActiveRun(productionJob(), 1, "MILL_03");
        faulted["machine_fault"] = Json{{"active", true}};
        const Json cleared = withActiveRun(productionJob(), 1, "MILL_03");
        // The handler below captures this pointer by reference and may be called before the page
        // exists. It is null until pushJob returns, and the handler checks for that before it uses
        // the page.
        QPointer<ProductionJobPage> page;
        int reads = 0;
        scene.server.on("", kProductionPath, [&](const FakeServer::Request& request) {
            // The continue button is pressed while the first lookup is still being answered. Only
            // the first one does this; a press on each lookup would open a run, close it, look up
            // again and never end. Other actions do not raise the count, because the action is
            // tested first.
            if (actionOf(request) == QLatin1String("lookup") && ++reads == 1 && page) {
                buttonOf(page, "continueButton")->click();
            }
            return jsonReply(cleared);
        });
        page = scene.pushJob(faulted);
        QWidget* banner = page->findChild<QWidget*>(QStringLiteral("machineFaultBanner"));
        QVERIFY(banner->isVisibleTo(page));
        // Selecting opens the first run with the faulted payload. Its closing starts the lookup
        // whose handler presses continue, and that second opening has to wait for the cleared
        // payload.
        ProductionJobPageProbe::select(page, 2);
        QTRY_COMPARE(runs.opened, (QList<long long>{2, 2}));
        // The two recorded payloads show the order of events: the first run opened with the fault
        // still active, the second with the answer of the lookup. Had the press been served at
        // once, both would carry the fault.
        QVERIFY(runs.payloads.at(0).machineFault.active);
        QVERIFY(!runs.payloads.at(1).machineFault.active);
        QVERIFY(!banner->isVisibleTo(page));
        // The second run screen closed too: read again.
        QTRY_COMPARE(scene.requests("lookup").size(), 2);
        QTRY_VERIFY(!ProductionJobPageProbe::busy(page));
    }

    // The start's checks before anything is sent.
    void startsThatSendNothing_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QString>("snackKey");
        QTest::newRow("machine fault") << QByteArray(R"({"fault_active":true})") << "machine_fault_active";
        QTest::newRow("no piece time, though startable")
            << QByteArray(R"({"piece_seconds":0})") << "production_piece_time_missing";
        // An empty key means that no message is expected: this start is dropped silently.
        QTest::newRow("the server says it cannot start") << QByteArray(R"({"can_start":false})") << "";
    }
    void startsThatSendNothing()
    {
        QFETCH(QByteArray, change);
        QFETCH(QString, snackKey);
        ProductionScene scene;
        const Json patch = Json::parse(change.toStdString());
        ProductionJobPage* page = scene.pushJob(stage2([&](Json& stage) { stage.update(patch); }));
        ProductionJobPageProbe::select(page, 2);
        // The button of a faulted machine is disabled; the start checks all the same.
        QMetaObject::invokeMethod(buttonOf(page, "startButton"), "clicked");
        QTest::qWait(50); // nothing is sent, and no other message follows
        // The whole list of messages is compared, so a second message or an unexpected one fails
        // as well as a missing one.
        QCOMPARE(scene.snacks.all(), snackKey.isEmpty() ? QStringList() : QStringList{appText(snackKey)});
        QCOMPARE(scene.requests("start_run").size(), 0);
        QVERIFY(!ProductionJobPageProbe::busy(page));
    }

    void aStartSendsTheFieldsAndOpensTheNewRun()
    {
        RecordingRunOpener runs;
        ProductionScene scene;
        FakeServer::Response started = jsonReply(withActiveRun(productionJob(), 1, "MILL_03"));
        // Holding the answer keeps the start under way, so the second click and the busy state can
        // be tested before any result arrives.
        started.held = true;
        answerActions(scene.server, kProductionPath, {{QStringLiteral("start_run"), started}});
        ProductionJobPage* page = scene.pushJob(productionJob());
        ProductionJobPageProbe::select(page, 2);
        // The blanks around the number must be dropped: the request is expected to carry the
        // number 2.
        ProductionJobPageProbe::mold(page)->setText(QStringLiteral(" 2 "));
        ProductionJobPageProbe::planned(page)->setText(QStringLiteral("40"));
        buttonOf(page, "startButton")->click();
        // A second press while the first start is unanswered must not send another. The count of
        // start_run requests is checked once the answer is in.
        buttonOf(page, "startButton")->click();
        QVERIFY(ProductionJobPageProbe::busy(page));
        QVERIFY(!buttonOf(page, "startButton")->isEnabled());
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        QTRY_COMPARE(runs.opened, QList<long long>{2});
        QCOMPARE(scene.requests("start_run").size(), 1);
        const Json body = bodyOf(scene.requests("start_run").front());
        QCOMPARE(jsonText(body, "control_no"), QStringLiteral("C9"));
        QCOMPARE(jsonInt(body, "stage_no"), 2LL);
        QCOMPARE(jsonInt(body, "mold_qty"), 2LL);
        QCOMPARE(jsonInt(body, "planned_qty"), 40LL);
        // The page was pushed without a machine, so the field is left out of the request
        // altogether.
        QVERIFY(!body.contains("machine_code"));
        QTRY_VERIFY(!ProductionJobPageProbe::busy(page));
        // The page now works with the payload of the answer, where stage 2 has an active run, so
        // continuing takes the place of starting.
        QVERIFY(buttonOf(page, "continueButton")->isVisibleTo(page));
    }

    // A double click on start opens the run once, and its second click does not reach the run
    // screen: it once hit the run screen's back arrow and closed it. Here the run screen is all
    // back arrow.
    void doubleClickOnStartLeavesTheRunScreenOpen()
    {
        ProductionScene scene;
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("start_run"), jsonReply(withActiveRun(productionJob(), 1, "MILL_03"))}});
        // The opener is shared by the whole program. Restoring it in a destructor also covers a
        // check that fails halfway and leaves the test early, so later tests do not inherit this
        // run screen.
        struct OpenerBack {
            ProductionRunScreenOpener saved = productionRunScreenOpener();
            ~OpenerBack() { productionRunScreenOpener() = saved; }
        } openerBack;
        QPointer<QWidget> runScreen;
        // What a coroutine lambda captures lives in the lambda object, not in the coroutine's own
        // frame. The captured reference is therefore used only before the wait; the parameters are
        // copied into the frame.
        productionRunScreenOpener() = [&runScreen](QWidget* context, ProductionApi, ProductionPayload, long long,
                                                   QString, Session) -> QCoro::Task<void> {
            auto* run = new QWidget;
            auto* back = new QPushButton(QStringLiteral("←"), run);
            // A push button keeps a fixed height by default, which would leave much of the screen
            // with nothing to hit. Expanding both ways lets the arrow fill the layout, so a stray
            // click lands on it.
            back->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            (new QVBoxLayout(run))->addWidget(back);
            QObject::connect(back, &QPushButton::clicked, run, [run] { Navigator::of(run)->pop(); });
            runScreen = run;
            const QString routeName;
            QCoro::Task<QVariant> shown = Navigator::of(context)->push(run, routeName);
            co_await std::move(shown);
        };
        ProductionJobPage* page = scene.pushJob(productionJob());
        ProductionJobPageProbe::select(page, 2);
        ProductionJobPageProbe::mold(page)->setText(QStringLiteral("2"));
        ProductionJobPageProbe::planned(page)->setText(QStringLiteral("40"));
        QPushButton* start = buttonOf(page, "startButton");
        // The button has to be scrolled into view before its position is taken, or the point could
        // lie outside the visible area and the click would hit something else.
        scrollAreaAround(start)->ensureWidgetVisible(start);
        // The point is kept in screen coordinates because both clicks must fall on the same spot,
        // the second when the run screen already covers the start button.
        const QPoint at = start->mapToGlobal(start->rect().center());

        TimedMouse mouse;
        mouse.click(at, 0);
        QTRY_VERIFY(runScreen && runScreen->isVisible());
        mouse.click(at, 150);
        QTest::qWait(50); // no second start follows
        // A second start the click sent would be on its way by now: let it land first.
        ServerScene::settleRequests();

        // If the second click had reached the back arrow, the run screen would have been popped
        // and the job page would be on top again.
        QCOMPARE(scene.navigator.topPage(), runScreen.data());
        QCOMPARE(scene.requests("start_run").size(), 1);
    }

    void anUnreadableMoldIsSentAsZeroAndTheRefusalShown()
    {
        ProductionScene scene;
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("start_run"),
                        FakeServer::Response::json(R"({"success":false,"message_key":"prod_qty_invalid"})")}});
        ProductionJobPage* page = scene.pushJob(productionJob(), QStringLiteral("MILL_03"));
        ProductionJobPageProbe::select(page, 2);
        // Text that is not a number is not stopped on the page. It goes out as 0 and the server's
        // refusal decides what the user reads.
        ProductionJobPageProbe::mold(page)->setText(QStringLiteral("abc"));
        buttonOf(page, "startButton")->click();
        QTRY_COMPARE(scene.snack(), appText("prod_qty_invalid"));
        const Json body = bodyOf(scene.requests("start_run").front());
        // The fallback of -1 tells a field that was left out from one that was sent as 0.
        QCOMPARE(jsonInt(body, "mold_qty", -1), 0LL);
        QCOMPARE(jsonText(body, "machine_code"), QStringLiteral("MILL_03"));
        // A plain refusal means that nothing was started, so there is no lookup, unlike a failed
        // save or a lost answer.
        QCOMPARE(scene.requests("lookup").size(), 0);
        QVERIFY(!ProductionJobPageProbe::busy(page));
    }

    // A start that may have gone through is looked up again. Expected: the run screen opened, the
    // snack bar's key, and the drawing number shown afterwards (the looked-up payload's).
    void aStartThatMayHaveGoneThroughIsLookedUp_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("snackKey");
        QTest::newRow("save failed, running") << "prod_save_failed" << true << true << "";
        QTest::newRow("refresh failed, running") << "setup_refresh_failed" << true << true << "setup_refresh_failed";
        QTest::newRow("save failed, not running") << "prod_save_failed" << false << false << "prod_save_failed";
        QTest::newRow("refresh failed, not running")
            << "setup_refresh_failed" << false << false << "setup_refresh_failed";
        QTest::newRow("broken connection, running") << "drop" << true << true << "";
        // A lost answer never asks to start again.
        QTest::newRow("broken connection, not running") << "drop" << false << false << "system_connection_failed";
        QTest::newRow("time-out, running") << "timeout" << true << true << "";
        QTest::newRow("time-out, not running") << "timeout" << false << false << "system_connection_failed";
    }
    void aStartThatMayHaveGoneThroughIsLookedUp()
    {
        QFETCH(QString, failure);
        QFETCH(bool, running);
        QFETCH(bool, opened);
        QFETCH(QString, snackKey);
        std::optional<ScopedTimeLimitCut> shortLimit; // only the start that times out
        RecordingRunOpener runs;
        ProductionScene scene;
        FakeServer::Response start;
        if (failure == QLatin1String("drop")) {
            start.drop = true;
        } else if (failure == QLatin1String("timeout")) {
            // The answer below is held and not released in this test, so only the shortened time
            // limit ends the request.
            shortLimit.emplace("POST", kProductionPath);
            start = FakeServer::Response::json(R"({"success":true})");
            start.held = true;
        } else {
            start = jsonReply(Json{{"success", false}, {"message_key", failure.toStdString()}});
        }
        Json looked = running ? withActiveRun(productionJob(), 1, "MILL_03") : productionJob();
        // This differs from the DWG-9 of the pushed payload, so the drawing line tells which of
        // the two payloads the page holds at the end.
        looked["job"]["drawing_no"] = "DWG-LOOKED";
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("start_run"), start}, {QStringLiteral("lookup"), jsonReply(looked)}});
        ProductionJobPage* page = scene.pushJob(productionJob());
        ProductionJobPageProbe::select(page, 2);
        buttonOf(page, "startButton")->click();
        // An opened run screen (closed at once here) is followed by a read of the order.
        QTRY_VERIFY_WITH_TIMEOUT(scene.requests("lookup").size() == (opened ? 2 : 1), 5000);
        QTRY_VERIFY(!ProductionJobPageProbe::busy(page));
        QCOMPARE(runs.opened, opened ? QList<long long>{2} : QList<long long>{});
        // What was shown, though a loaded machine may have closed it by now.
        QCOMPARE(scene.snacks.all(), snackKey.isEmpty() ? QStringList() : QStringList{appText(snackKey)});
        QCOMPARE(labelOf(page, "drawingLine"), labelledLine("setup_drawing_no", QStringLiteral("DWG-LOOKED")));
        // The first lookup is the recovery itself, and it must ask for the same order that the
        // start was sent for.
        QCOMPARE(scene.requests("lookup").front().queryValue(QStringLiteral("control_no")), QStringLiteral("C9"));
    }

    // When the lookup fails too, the page knows nothing new: it keeps its old payload, opens no
    // run, and reports the start's own failure instead of the lookup's.
    void aFailedRecoveryLookUpShowsTheRefusal()
    {
        RecordingRunOpener runs;
        ProductionScene scene;
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("start_run"),
                        FakeServer::Response::json(R"({"success":false,"message_key":"prod_save_failed"})")},
                       {QStringLiteral("lookup"), FakeServer::Response::json(R"({"success":false})", 500)}});
        ProductionJobPage* page = scene.pushJob(productionJob());
        ProductionJobPageProbe::select(page, 2);
        buttonOf(page, "startButton")->click();
        QTRY_COMPARE(scene.snack(), appText("prod_save_failed"));
        QVERIFY(runs.opened.isEmpty());
        QVERIFY(!ProductionJobPageProbe::busy(page));
        QCOMPARE(labelOf(page, "drawingLine"), labelledLine("setup_drawing_no", QStringLiteral("DWG-9")));
    }

    // The order read after the run screen closes fails while the screen's texts are still on
    // their way: its message shows at once in the built-in words, and in the server's once they come.
    void aFailedReadBeforeTheTextsSaysTheirWordsWhenTheyCome_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("key");
        QTest::newRow("refused") << true << QStringLiteral("prod_save_failed");
        QTest::newRow("unanswered") << false << QStringLiteral("system_connection_failed");
    }
    void aFailedReadBeforeTheTextsSaysTheirWordsWhenTheyCome()
    {
        QFETCH(bool, refused);
        QFETCH(QString, key);
        RecordingRunOpener runs;
        ProductionScene scene;
        // The texts are shared between tests. Without clearing them, words loaded earlier could be
        // taken for the built-in ones read on the next line.
        AppText::clear();
        const QString builtIn = appText(key);
        const QMap<QString, QString> serverWords{
            {QStringLiteral("prod_save_failed"), QStringLiteral("伺服器：儲存失敗")},
            {QStringLiteral("system_connection_failed"), QStringLiteral("伺服器：連線失敗")}};
        FakeServer::Response texts =
            FakeServer::Response::json(R"({"status":"ok","translations":{"prod_save_failed":"伺服器：儲存失敗",)"
                                       R"("system_connection_failed":"伺服器：連線失敗"}})");
        // While this answer is held the texts count as loading, so the failure has to be shown
        // before the server's words are known.
        texts.held = true;
        scene.server.on("POST", QStringLiteral("/api/language_api.php"), texts);
        FakeServer::Response lookup =
            FakeServer::Response::json(R"({"success":false,"message_key":"prod_save_failed"})");
        // A dropped lookup gives no answer to read a key from, so the page falls back on the
        // connection message; a refused one brings its own key.
        lookup.drop = !refused;
        answerActions(scene.server, kProductionPath, {{QStringLiteral("lookup"), lookup}});
        // Automatic opening goes straight to the run on stage 2. The recorder closes it at once,
        // and the lookup that follows is the read that fails.
        ProductionJobPage* page = scene.pushJob(withActiveRun(productionJob(), 1, "MILL_03"), std::nullopt, true);
        QTRY_COMPARE(runs.opened, QList<long long>{2});
        QTRY_COMPARE(scene.snack(), builtIn);
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(AppText::loading());

        scene.server.releaseHeld();
        QTRY_COMPARE(scene.snack(), serverWords.value(key));
        // One entry is expected although two wordings were shown: the message on display is
        // reworded, not followed by a second one.
        QCOMPARE(scene.snacks.all(), QStringList{serverWords.value(key)});
        QVERIFY(!ProductionJobPageProbe::busy(page));
        // Later tests should not find the server's words from this one.
        AppText::clear();
    }

    // The finished run's card: completer, and the correction button by right and state.
    void completedRunCards_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("corrected");
        QTest::addColumn<QString>("buttonKey");
        QTest::newRow("right, uncorrected") << true << false << "prod_edit_qty";
        QTest::newRow("right, corrected") << true << true << "prod_edit_qty";
        QTest::newRow("no right, corrected") << false << true << "prod_qty_audit";
        QTest::newRow("no right, uncorrected") << false << false << "";
    }
    void completedRunCards()
    {
        QFETCH(bool, right);
        QFETCH(bool, corrected);
        QFETCH(QString, buttonKey);
        ProductionScene scene;
        Json payload = productionJob();
        payload["permissions"]["edit_production_quantity"] = right;
        // This has to be a reference, so that the changes below land in the payload that is pushed
        // and not in a copy.
        Json& run = payload["stages"][0]["completed_runs"][0];
        run["qty_modified"] = corrected;
        // The time is set in the uncorrected rows as well, so the line about a modified quantity
        // must depend on the flag alone.
        run["last_modified_at"] = "2026-11-06 09:00:00";
        ProductionJobPage* page = scene.pushJob(payload);
        ProductionJobPageProbe::select(page, 1);
        // The rebuilt run cards show on the next turn of the event loop.
        QTRY_VERIFY(!labelOf(page, "runLines").isEmpty());
        const QStringList lines = labelOf(page, "runLines").split(QLatin1Char('\n'));
        // The fixture's run has a completion time but no recorded person, so the line has to say
        // so in place of a name.
        QVERIFY(lines.contains(labelledLine(
            "prod_completed_by", QStringLiteral("2026-11-05 10:00:00 ") + appText("stats_history_unrecorded"))));
        QCOMPARE(lines.contains(appText("prod_qty_modified")), corrected);
        const QList<QPushButton*> buttons = shownNamed<QPushButton>(page, QStringLiteral("qtyButton"));
        QCOMPARE(buttons.size(), buttonKey.isEmpty() ? 0 : 1);
        if (!buttonKey.isEmpty()) {
            QCOMPARE(buttons.front()->text(), appText(buttonKey));
        }
    }

    void theCorrectionsPayloadIsTakenOver()
    {
        ProductionScene scene;
        ProductionJobPage* page = scene.pushJob(productionJob());
        ProductionJobPageProbe::select(page, 1);
        QTRY_VERIFY(!shownNamed<QPushButton>(page, QStringLiteral("qtyButton")).isEmpty());
        shownNamed<QPushButton>(page, QStringLiteral("qtyButton")).front()->click();
        QTRY_VERIFY(qobject_cast<ProductionQtyEditPage*>(scene.navigator.topPage()));
        Json corrected = productionJob();
        corrected["stages"][0]["good_qty"] = 43;
        // The edit page is closed by hand with the result it would return after saving: a whole
        // payload in which stage 1 now has 43 good pieces.
        scene.navigator.pop(QVariant::fromValue(ProductionPayload::fromJson(corrected)));
        QTRY_COMPARE(ProductionJobPageProbe::payload(page).stages[0].goodQty, 43LL);
        // Taking over a new payload must not lose the selection, and the figures below the cards
        // have to be drawn again from it.
        QCOMPARE(ProductionJobPageProbe::selected(page).value_or(0), 1LL);
        QTRY_VERIFY(labelOf(page, "operatingFigures").startsWith(labelledLine("prod_good", QStringLiteral("43"))));
        // Leaving it without saving keeps the payload.
        QTRY_VERIFY(!shownNamed<QPushButton>(page, QStringLiteral("qtyButton")).isEmpty());
        // The button is looked up again because the new payload rebuilds the run cards, so a
        // pointer from before could be stale.
        shownNamed<QPushButton>(page, QStringLiteral("qtyButton")).front()->click();
        QTRY_VERIFY(qobject_cast<ProductionQtyEditPage*>(scene.navigator.topPage()));
        // Closing without a value stands for leaving without saving. The page must not read the
        // empty result as a payload, and the 43 from the first visit has to stay.
        scene.navigator.pop();
        QTRY_COMPARE(scene.navigator.topPage(), page);
        QCOMPARE(ProductionJobPageProbe::payload(page).stages[0].goodQty, 43LL);
    }
};

TOVRA_TEST(ProductionJobPageTest)

#include "production_job_page_test.moc"
