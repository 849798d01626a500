/*
 * Exercises the screen of a running production against a fake server: a test scripts replies by
 * action, pushes the page with an order, then clicks and reads labels, requests and messages. A
 * completion passes the quantity check, the NG question and, if there is NG, the NG screen before
 * complete_run is sent; its reply decides the message, the signal and the way home. Other tests
 * cover locks, rights, the machine fault service and the periodic look-up. The refresh period is
 * static and shared by the tests, so it is restored after each one.
 */
#include "core/l10n/duration_format.h"
#include "support/scoped_time_zone.h"
#include "support/test_registry.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/production/production_run_scene.h"
#include "ui/toolkit/navigator.h"

namespace {

// The complete button first asks whether there is NG. The argument is the object name of the
// answer: "noNgButton" sends at once, "hasNgButton" goes through the NG screen.
void answerNgQuestion(const char* button)
{
    clickIn(shownDialog("completeAskNgDialog"), button);
}

// Puts the whole text in at once, so values such as " 8 ", "-3" and "x" reach the page as they
// stand.
void typeQty(ProductionRunPage* page, const QString& text)
{
    ProductionRunPageProbe::qtyInput(page)->setText(text);
}

// The quantity is a Json value, so a caller can pass a number or a text.
Json ngRecord(long long runId, Json quantity)
{
    return Json{{"production_run_id", runId}, {"option_name", "毛邊"}, {"quantity", std::move(quantity)}};
}

// The reply of a completion: stage 2 of the order in the given state.
Json completedWith(const char* stage1, const char* stage2, std::optional<long long> total = 2)
{
    // Starts from the standard order, so a reply differs from the pushed order only in the fields
    // set below.
    Json job = productionRunJob();
    // Index 0 is stage 1 and index 1 is stage 2, the stage whose run the page shows.
    job["stages"][0]["production_status"] = stage1;
    job["stages"][1]["production_status"] = stage2;
    // A null active run is how an order says that the run has ended; the look-up after a lost
    // answer relies on it.
    job["stages"][1]["active_run"] = nullptr;
    // The total decides whether stage 2 is the last one. Without a total the whole workflow object
    // goes, which is not the same as a total of 0.
    if (total) {
        job["workflow"]["total_stages"] = *total;
    } else {
        job.erase("workflow");
    }
    return job;
}

} // namespace

class ProductionRunPageTest : public QObject {
    Q_OBJECT
private slots:
    // Some tests shorten the static period to 50 or 80 ms. Left in place, it would make pages of
    // later tests send look-ups they do not expect.
    void cleanup() { ProductionRunPage::setRefreshPeriodForTests(ProductionRunPage::kRefreshPeriod); }

    void theRunShowsItsFactsAndStartsWithItsPlannedQuantity()
    {
        ProductionRunScene scene;
        Json job = productionRunJob();
        // Without a workflow the total is unknown, and the stage line below must leave its place
        // empty instead of showing 0.
        job.erase("workflow");
        ProductionRunPage* page = scene.pushRun(job);
        QCOMPARE(ProductionRunPageProbe::qtyInput(page)->text(), QStringLiteral("10"));
        QCOMPARE(labelOf(page, "drawingLine"), appText("setup_drawing_no") + QStringLiteral(u"：DWG-9"));
        QTRY_COMPARE(labelOf(page, "stageLine"),
                     appText("setup_stage_of")
                         .replace(QStringLiteral("{current}"), QStringLiteral("2"))
                         .replace(QStringLiteral("{total}"), QString()));
        QTRY_COMPARE(labelOf(page, "expectedEndLine"),
                     appText("prod_expected_end") + QStringLiteral(u"：2026-11-05 10:00:00"));
        // Only the label is compared, since the elapsed time moves on while the test runs.
        QVERIFY(labelOf(page, "elapsedLine").startsWith(appText("prod_elapsed")));
        QVERIFY(labelOf(page, "noRunLine").isEmpty());
        QVERIFY(ProductionRunPageProbe::timerActive(page));
        // The good line follows each keystroke.
        QCOMPARE(labelOf(page, "goodLine"), appText("prod_complete_good") + QStringLiteral(u"：10"));
        // With no NG recorded the good count equals the processed count, so it drops from 10 to 4
        // without leaving the field.
        typeQty(page, QStringLiteral("4"));
        QCOMPARE(labelOf(page, "goodLine"), appText("prod_complete_good") + QStringLiteral(u"：4"));
    }

    void anInvalidQuantityRefusesBeforeAnyDialog_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
        QTest::newRow("not a number") << "x";
    }
    void anInvalidQuantityRefusesBeforeAnyDialog()
    {
        QFETCH(QString, qty);
        ProductionRunScene scene;
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        // Replaces the planned quantity the field starts with, which would pass the check.
        typeQty(page, qty);
        buttonOf(page, "completeButton")->click();
        // The refusal must come before the NG question, so the test has no dialog to answer here.
        QTRY_COMPARE(scene.snack(), appText("prod_qty_invalid"));
        QTest::qWait(50); // no question and no request follow
        QVERIFY(page->findChildren<QDialog*>(QStringLiteral("completeAskNgDialog")).isEmpty());
        QVERIFY(scene.requests("complete_run").isEmpty());
    }

    void noNgSendsZeroAndGoesHomeWithTheSignal()
    {
        ProductionRunScene scene;
        SignalLog signals_;
        Json job = productionRunJob();
        // Three NG pieces are already recorded for run 7. The label shows them, yet the answer "no
        // NG" must send 0 and not 3.
        job["ng_records"] = Json::array({ngRecord(7, 3)});
        // Stage 2 comes back incomplete, so only the run is finished and the message is the one
        // for a run.
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("complete_run"), jsonReply(completedWith("completed", "incomplete"))}});
        ProductionRunPage* page = scene.pushRun(job);
        QCOMPARE(labelOf(page, "ngLine"), appText("prod_ng") + QStringLiteral(u"：3"));
        // The blanks are dropped: the request below carries the number 8.
        typeQty(page, QStringLiteral(" 8 "));
        buttonOf(page, "completeButton")->click();
        answerNgQuestion("noNgButton");
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QCOMPARE(scene.requests("complete_run").size(), 1);
        // Compares the raw bytes, which fixes the order of the keys, the numbers as numbers and
        // the language as well.
        QCOMPARE(scene.requests("complete_run").front().body,
                 QByteArray(R"({"action":"complete_run","control_no":"C9","run_id":7,"processed_qty":8,"ng_qty":0,)"
                            R"("lang":"zh-TW"})"));
        QTRY_COMPARE(scene.snack(), appText("prod_run_finished"));
        // One signal with this run's id; a second one would make the list longer and fail.
        QCOMPARE(signals_.runIds, (QList<std::optional<long long>>{7LL}));
    }

    void theCompletionMessageFollowsTheReply_data()
    {
        // Replies are stored as dumped text and served as they are, so the page parses them like
        // real answers.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("every stage completed")
            << QByteArray::fromStdString(completedWith("completed", "completed").dump())
            << appText("prod_process_finished");
        // Stage 1 is still open, but stage 2 is the last of two, and completing the last stage
        // counts as finishing the process.
        QTest::newRow("last stage completed")
            << QByteArray::fromStdString(completedWith("incomplete", "completed").dump())
            << appText("prod_process_finished");
        // The same stages with a total of 3: stage 2 is no longer the last, so the message names
        // the stage, with {n} replaced by 2.
        QTest::newRow("this stage of three completed")
            << QByteArray::fromStdString(completedWith("incomplete", "completed", 3).dump())
            << appText("prod_stage_n_done").replace(QStringLiteral("{n}"), QStringLiteral("2"));
        // Stage 2 itself is incomplete, so the pieces of this run are done but neither the stage
        // nor the process is.
        QTest::newRow("more to make") << QByteArray::fromStdString(completedWith("completed", "incomplete").dump())
                                      << appText("prod_run_finished");
    }
    void theCompletionMessageFollowsTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        ProductionRunScene scene;
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("complete_run"), FakeServer::Response::json(reply)}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        buttonOf(page, "completeButton")->click();
        answerNgQuestion("noNgButton");
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_COMPARE(scene.snack(), message);
    }

    void hasNgCountsTheRecordsTheNgScreenReturned_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QByteArray>("records"); // "": the NG screen was left without saving
        QTest::addColumn<QString>("refusal");    // "": the completion goes out
        QTest::addColumn<long long>("sentNg");
        // None on the run, after the order is read again: no word about a count nobody typed.
        QTest::newRow("nothing recorded") << "10" << QByteArray() << appText("ng_not_registered") << 0LL;
        // The record belongs to run 8, so run 7 has none and is refused just as if nothing had
        // been saved.
        QTest::newRow("only other runs'")
            << "10" << QByteArray(R"([{"production_run_id":8,"quantity":2}])") << appText("ng_not_registered") << 0LL;
        // Six NG out of five processed pieces is impossible and must be refused before sending.
        // The 0 at the end is not compared in a refused row.
        QTest::newRow("more NG than pieces") << "5" << QByteArray(R"([{"production_run_id":7,"quantity":6}])")
                                             << appText("prod_ng_exceeds_processed") << 0LL;
        // The sum is 2 + 1 + 0 = 3. The second record has its run id and quantity as text and must
        // still count; the voided one adds nothing as its quantity is already 0.
        QTest::newRow("voided counted as zeroed")
            << "10"
            << QByteArray(R"([{"production_run_id":7,"quantity":2},{"production_run_id":"7","quantity":"1"},)"
                          R"({"production_run_id":7,"quantity":0,"is_voided":true}])")
            << QString() << 3LL;
    }
    void hasNgCountsTheRecordsTheNgScreenReturned()
    {
        QFETCH(QString, qty);
        QFETCH(QByteArray, records);
        QFETCH(QString, refusal);
        QFETCH(long long, sentNg);
        ProductionRunScene scene;
        // Stays empty for a row without records, which stands for an operator who left the NG
        // screen without saving.
        std::optional<Json> returned;
        if (!records.isEmpty()) {
            returned = productionRunJob();
            (*returned)["ng_records"] = Json::parse(records.toStdString());
        }
        // Takes the place of the real NG screen: it hands back the prepared order and notes how
        // often and for which run it was opened. It is set up before the page, so it is there when
        // the button asks for it.
        FakeNgOpener ng(returned);
        answerActions(scene.server, kProductionPath,
                      {{QStringLiteral("complete_run"), jsonReply(completedWith("completed", "incomplete"))}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        typeQty(page, qty);
        buttonOf(page, "completeButton")->click();
        answerNgQuestion("hasNgButton");
        QTRY_COMPARE(ng.opened, 1);
        // Booked to this run, not to whichever else runs on the order.
        QCOMPARE(ng.runIds, (QList<std::optional<long long>>{7LL}));
        if (!refusal.isEmpty()) {
            QTRY_COMPARE(scene.snack(), refusal);
            QTest::qWait(50); // nothing is sent
            QVERIFY(scene.requests("complete_run").isEmpty());
            // A refusal leaves the operator on the page, where the quantity or the NG can be
            // corrected.
            QCOMPARE(scene.navigator.topPage(), page);
            // 5 processed less 6 NG would be -1; the good line stops at 0.
            if (refusal == appText("prod_ng_exceeds_processed")) {
                QCOMPARE(labelOf(page, "goodLine"), appText("prod_complete_good") + QStringLiteral(u"：0"));
            }
            // The refused rows end here, as the checks below expect a request.
            return;
        }
        QTRY_COMPARE(scene.requests("complete_run").size(), 1);
        // The sum comes from the order the NG screen returned; the order the page was pushed with
        // is not given these records.
        QCOMPARE(bodyOf(scene.requests("complete_run").front()).at("ng_qty").get<long long>(), sentNg);
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
    }

    void aCompletionThatFailsOtherwiseSaysSoAndFreesTheButton_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // The server's message key is translated and shown, so the operator learns the reason and
        // not just that it failed.
        QTest::newRow("refused") << false << QByteArray(R"({"success":false,"message_key":"prod_timing_paused"})")
                                 << appText("prod_timing_paused");
        QTest::newRow("connection lost") << true << QByteArray() << appText("system_connection_failed");
        // Valid JSON but not an object, so it carries no order and is treated like a lost
        // connection.
        QTest::newRow("no object") << false << QByteArray("[1]") << appText("system_connection_failed");
    }
    void aCompletionThatFailsOtherwiseSaysSoAndFreesTheButton()
    {
        QFETCH(bool, drop);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        ProductionRunScene scene;
        SignalLog signals_;
        FakeServer::Response answer = FakeServer::Response::json(reply);
        answer.drop = drop;
        answerActions(scene.server, kProductionPath, {{QStringLiteral("complete_run"), answer}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        buttonOf(page, "completeButton")->click();
        answerNgQuestion("noNgButton");
        QTRY_COMPARE(scene.snack(), message);
        // Both the busy flag and the button have to be released, or the operator could not try
        // again.
        QVERIFY(!ProductionRunPageProbe::busy(page));
        QVERIFY(buttonOf(page, "completeButton")->isEnabled());
        QCOMPARE(scene.navigator.topPage(), page);
        // No signal on failure, since listeners would take the run for finished.
        QVERIFY(signals_.runIds.isEmpty());
    }

    void aCompletionWhoseAnswerIsLostLooksTheOrderUpOnce_data()
    {
        // The two flags choose the look-up's reply. A dropped complete_run alone does not tell
        // whether the server saved it, so the page has to ask.
        QTest::addColumn<bool>("runGone");     // the look-up finds the run no longer active
        QTest::addColumn<bool>("lookUpFails"); // the look-up itself is lost
        QTest::newRow("saved: the run is gone") << true << false;
        QTest::newRow("not saved: the run still runs") << false << false;
        QTest::newRow("the look-up fails too") << false << true;
    }
    void aCompletionWhoseAnswerIsLostLooksTheOrderUpOnce()
    {
        QFETCH(bool, runGone);
        QFETCH(bool, lookUpFails);
        ProductionRunScene scene;
        SignalLog signals_;
        FakeServer::Response reset;
        reset.drop = true;
        // A GET the connection drops is sent again by the transport: this look-up is refused.
        const FakeServer::Response refused = FakeServer::Response::json(R"({"success":false})", 500);
        // An order without an active run proves the completion was saved; the standard order still
        // has run 7 active and proves it was not.
        FakeServer::Response lookUp =
            jsonReply(runGone ? completedWith("completed", "incomplete") : productionRunJob());
        answerActions(
            scene.server, kProductionPath,
            {{QStringLiteral("complete_run"), reset}, {QStringLiteral("lookup"), lookUpFails ? refused : lookUp}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        buttonOf(page, "completeButton")->click();
        answerNgQuestion("noNgButton");
        // When the run is gone the page behaves as if the reply had arrived: home, message and
        // signal.
        if (runGone) {
            QTRY_COMPARE(scene.navigator.topPage(), scene.home);
            QTRY_COMPARE(scene.snack(), appText("prod_run_finished"));
            QCOMPARE(signals_.runIds, (QList<std::optional<long long>>{7LL}));
        } else {
            // With the run still active, or the look-up refused, the failure is reported and the
            // page is left ready for another try.
            QTRY_COMPARE(scene.snack(), appText("system_connection_failed"));
            QCOMPARE(scene.navigator.topPage(), page);
            QVERIFY(!ProductionRunPageProbe::busy(page));
            QVERIFY(buttonOf(page, "completeButton")->isEnabled());
            QVERIFY(signals_.runIds.isEmpty());
        }
        // Never sent again by itself.
        QCOMPARE(scene.requests("complete_run").size(), 1);
        // One look-up settles the matter. The refresh period is not shortened here, so the
        // periodic look-up does not add to the count.
        QCOMPARE(scene.requests("lookup").size(), 1);
    }

    void aCompletionAnsweredAfterLeavingSignalsAndGoesNowhere()
    {
        ProductionRunScene scene;
        SignalLog signals_;
        FakeServer::Response slow = jsonReply(completedWith("completed", "completed"));
        // The server keeps this reply back until releaseHeld, which leaves time to leave the page
        // in between.
        slow.held = true;
        answerActions(scene.server, kProductionPath, {{QStringLiteral("complete_run"), slow}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        // Held by a guard: a page the late reply took away is gone, and the comparison must say so.
        const QPointer<QWidget> other = new QWidget;
        buttonOf(page, "completeButton")->click();
        answerNgQuestion("noNgButton");
        // The request must have reached the server before the page is left; otherwise the test
        // would not cover a late reply.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // Locked while the answer is pending, so a second click cannot send the completion twice.
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        // The page is popped and another one put on top. If the late reply still navigated, it
        // would take away this other page.
        scene.navigator.pop();
        scene.navigator.pushDetached(other);
        scene.server.releaseHeld();
        // The run did end on the server, so the signal is due even though its page has been left.
        QTRY_COMPARE(signals_.runIds, (QList<std::optional<long long>>{7LL}));
        QTest::qWait(100); // and goes nowhere
        QCOMPARE(scene.navigator.topPage(), other.data());
        // No message either, as it would appear over a page it has nothing to do with.
        QCOMPARE(scene.snacks.all(), QStringList());
    }

    void locksFollowThePausesAndTheFault_data()
    {
        // The first three rows are timing states of the run. In the last the run keeps its running
        // state and only the order carries a machine fault.
        QTest::addColumn<QString>("state"); // timing state; "fault": running with the machine's fault
        QTest::addColumn<QString>("lockKey");
        QTest::newRow("abnormal paused") << "abnormal_paused"
                                         << "prod_abnormal_active";
        QTest::newRow("fault paused") << "fault_paused"
                                      << "prod_timing_paused";
        QTest::newRow("awaiting resume") << "awaiting_resume"
                                         << "prod_timing_paused";
        QTest::newRow("only the fault") << "fault"
                                        << "machine_fault_active";
    }
    void locksFollowThePausesAndTheFault()
    {
        QFETCH(QString, state);
        QFETCH(QString, lockKey);
        ProductionRunScene scene;
        // The abnormal pause goes through its own helper, the other two states only replace the
        // timing state, and "fault" leaves the run as it is.
        Json job = withRun([&state](Json& run) {
            if (state == QLatin1String("abnormal_paused")) {
                abnormalPaused(run);
            } else if (state != QLatin1String("fault")) {
                run["timing_state"] = state.toStdString();
            }
        });
        if (state == QLatin1String("fault")) {
            job["machine_fault"] = Json{{"active", true}, {"fault_started_at", "2026-11-05 09:30"}};
        }
        FakeNgOpener ng;
        // This user may report faults but neither clear them nor resume, so the hidden buttons
        // below follow from the lock and the rights together.
        ProductionRunPage* page =
            scene.pushRun(job, QStringLiteral("technician"), {QStringLiteral("machine_fault_report")});
        // Polled, because the lock need not be in place the moment the page is pushed.
        QTRY_VERIFY(!buttonOf(page, "completeButton")->isEnabled());
        QVERIFY(!ProductionRunPageProbe::qtyInput(page)->isEnabled());
        QVERIFY(!buttonOf(page, "abnormalPauseButton")->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "reportFaultButton")->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "clearFaultButton")->isVisibleTo(page));
        // Called directly, since a click on a disabled button does nothing. This checks that the
        // action itself refuses and names the reason.
        ProductionRunPageProbe::complete(page);
        QTRY_COMPARE(scene.snack(), appText(lockKey.toLatin1().constData()));
        // The NG screen has the same lock, and it too must hold without relying on a disabled
        // button.
        ProductionRunPageProbe::openNg(page);
        QTest::qWait(50); // no NG screen opens
        QCOMPARE(ng.opened, 0);
        // The banner belongs to the abnormal pause alone; the other locks must not show it.
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("abnormalBanner"))->isVisibleTo(page),
                 state == QLatin1String("abnormal_paused"));
    }

    void aFaultDuringAnAbnormalPauseOffersClearingInsteadOfResuming()
    {
        ProductionRunScene scene;
        // The order itself has no fault here. It comes from the machine fault service, so the page
        // has to combine two sources.
        scene.server.on("POST", kFaultPath, faultStatus(true));
        ProductionRunPage* page =
            scene.pushRun(withRun(abnormalPaused), QStringLiteral("technician"),
                          {QStringLiteral("production_abnormal_resume"), QStringLiteral("machine_fault_clear")});
        // The fault is known only after the service has answered; earlier the buttons would still
        // follow the pause alone.
        QTRY_VERIFY(ProductionRunPageProbe::shownFault(page).active);
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("abnormalBanner"))->isVisibleTo(page));
        // The user has the right to resume, so the button is hidden because of the fault: the
        // machine has to be cleared first.
        QVERIFY(!buttonOf(page, "abnormalResumeButton")->isVisibleTo(page));
        QVERIFY(buttonOf(page, "clearFaultButton")->isVisibleTo(page));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("machineFaultBanner"))->isVisibleTo(page));
        // The status line keeps naming the abnormal pause and is not replaced by the fault.
        QTRY_COMPARE(labelOf(page, "statusLine"),
                     appText("prod_status_now") + QStringLiteral(u"：") + appText("prod_status_abnormal_paused"));
    }

    void theButtonsFollowTheRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<bool>("fault");
        // The admin has an empty permission list and still sees both buttons, so the role alone is
        // enough.
        QTest::newRow("admin") << "admin" << QStringList() << true << true;
        QTest::newRow("no right") << "worker" << QStringList() << false << false;
        // The production right brings the pause button but not the fault report; the next row is
        // the reverse.
        QTest::newRow("production") << "worker" << QStringList{"module_production"} << true << false;
        QTest::newRow("fault report") << "worker" << QStringList{"machine_fault_report"} << false << true;
    }
    void theButtonsFollowTheRights()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, pause);
        QFETCH(bool, fault);
        ProductionRunScene scene;
        ProductionRunPage* page = scene.pushRun(productionRunJob(), role, permissions);
        // The buttons are judged only once the page has asked the fault service.
        QTRY_COMPARE(scene.faultRequests("status").size(), 1);
        QCOMPARE(buttonOf(page, "abnormalPauseButton")->isVisibleTo(page), pause);
        QCOMPARE(buttonOf(page, "reportFaultButton")->isVisibleTo(page), fault);
        // Hidden for the admin as well, because without an active fault there is nothing to clear.
        QVERIFY(!buttonOf(page, "clearFaultButton")->isVisibleTo(page));
        // Completing needs none of the listed rights: even the worker without any can do it.
        QVERIFY(buttonOf(page, "completeButton")->isEnabled());
    }

    void aRunWithoutMachineCodeNeverAsksTheFaultService()
    {
        ProductionRunScene scene;
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::milliseconds(80));
        // Blanks count as no machine code, so the text has to be trimmed before the check.
        const Json job = withRun([](Json& run) { run["machine_no"] = "  "; });
        answerActions(scene.server, kProductionPath, {{QStringLiteral("lookup"), jsonReply(job)}});
        ProductionRunPage* page = scene.pushRun(job);
        // Two look-ups show that the refresh is running, so the absence of fault requests is not
        // just a matter of time.
        QTRY_VERIFY(scene.requests("lookup").size() >= 2);
        QVERIFY(scene.faultRequests("status").isEmpty());
        QVERIFY(!ProductionRunPageProbe::shownFault(page).active);
    }

    void aScreenOpenedWithoutARunHasNoTimer()
    {
        ProductionRunScene scene;
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::milliseconds(50));
        // Opened this way the page has no active run from the start, which is what keeps the timer
        // off.
        ProductionRunPage* page = scene.pushRun(productionRunJob(), QStringLiteral("admin"), {}, 1);
        QCOMPARE(labelOf(page, "noRunLine"), appText("prod_no_active_run"));
        QVERIFY(!ProductionRunPageProbe::timerActive(page));
        // 200 ms would hold four periods of 50 ms, enough for a wrongly started timer to show
        // itself.
        QTest::qWait(200); // no refresh is sent
        QVERIFY(scene.requests("lookup").isEmpty());
    }

    void aRunGoneElsewhereShowsNoRunAndTheRefreshGoesOn()
    {
        ProductionRunScene scene;
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::milliseconds(80));
        FakeServer::Response failed;
        failed.drop = true;
        // The first look-up loses its connection and a later one finds the run finished elsewhere.
        // The failure must not stop the refresh, or the page would never notice.
        scene.server.onSequence("GET", kProductionPath, {failed, jsonReply(completedWith("completed", "incomplete"))});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        typeQty(page, QStringLiteral("6"));
        QTRY_COMPARE(labelOf(page, "noRunLine"), appText("prod_no_active_run"));
        // Nothing is left to complete, but the navigation footer stays so the operator can leave.
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("completeButton"))->isVisibleTo(page));
        QVERIFY(page->findChild<ModuleNavigationFooter*>()->isVisibleTo(page));
        // Counted from here, so the two further look-ups come after the run has gone. A page that
        // loses its run keeps refreshing, unlike one opened without a run.
        const qsizetype seen = scene.requests("lookup").size();
        QTRY_VERIFY(scene.requests("lookup").size() >= seen + 2);
        QVERIFY(ProductionRunPageProbe::timerActive(page));
        // A tick never touches what the operator typed.
        QCOMPARE(ProductionRunPageProbe::qtyInput(page)->text(), QStringLiteral("6"));
    }

    // The run's times are the server's texts and its timer the server's count, on a PC in any zone.
    void theTimesFollowTheServerInEveryPcZone()
    {
        // The page stays open while the PC's zone changes. A time converted through the local zone
        // would shift in at least one reading.
        ProductionRunScene scene;
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::milliseconds(50));
        // The refreshed order counts 5400 s, that is 1 h 30 min, while the pushed one counts 3600
        // s, so the elapsed line shows whether a refresh has been applied.
        const Json job = withRun([](Json& run) { run["duration_seconds"] = 5400; });
        answerActions(scene.server, kProductionPath, {{QStringLiteral("lookup"), jsonReply(job)}});
        ProductionRunPage* page = scene.pushRun(productionRunJob());
        const QStringList read = readInEachPcZone([&scene, page] {
            // A look-up may already be under way when the zone changes. Waiting for two more makes
            // sure that at least one was sent in the new zone.
            const qsizetype seen = scene.requests("lookup").size();
            (void)QTest::qWaitFor([&] { return scene.requests("lookup").size() >= seen + 2; }, 5000);
            // Only reads the labels, so calling it after the waits gives the texts as shown at
            // that moment.
            const auto lines = [page] {
                return QStringList{labelOf(page, "startAtLine"), labelOf(page, "expectedEndLine"),
                                   labelOf(page, "elapsedLine")};
            };
            // Lines a refresh rebuilt show on the next turn of the event loop, and a lookup counted
            // by the server may not have been answered yet: the pushed order's run counts 3600 s.
            (void)QTest::qWaitFor([&] { return labelOf(page, "elapsedLine").endsWith(formatWorkDuration(5400)); },
                                  5000);
            // One text per zone. The results of the waits are ignored on purpose: after a timeout
            // the comparison below fails and prints the lines as they stood.
            return lines().join(QStringLiteral(" | "));
        });
        // The expected line is the same for each zone, with the server's 08:00:00 and 10:00:00
        // unchanged and the duration from its count of 5400 s.
        QCOMPARE(read,
                 inEachPcZone(appText("prod_start_at") + QStringLiteral(u"：2026-11-05 08:00:00 | ")
                              + appText("prod_expected_end") + QStringLiteral(u"：2026-11-05 10:00:00 | ")
                              + appText("prod_elapsed") + QStringLiteral(u"：") + formatWorkDuration(5400)));
    }
};

// Registers the class with the test runner. The moc include after it is needed because a Q_OBJECT
// class defined in a .cpp file has its generated code compiled in the same unit.
TOVRA_TEST(ProductionRunPageTest)
#include "production_run_page_test.moc"
