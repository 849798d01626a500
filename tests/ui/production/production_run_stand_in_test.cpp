#include "support/await.h"
#include "support/test_registry.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_relayed_scene.h"
#include "ui/production/production_reminder_badge.h"
#include "ui/production/production_run_scene.h"
#include "ui/production/production_stand_in_scene.h"

#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

// Opens the order from the production home and continues its first stage's run.
ProductionRunPage* continueRun(ProductionStandIn& scene, const QString& controlNo)
{
    // Returns null if the order or its run does not open, so callers check the result before using
    // it.
    ProductionJobPage* job = scene.open(controlNo);
    if (!job) {
        return nullptr;
    }
    scene.tapStage(job, 0);
    ProductionRunPage* run = scene.waitFor<ProductionRunPage>();
    // The fault state and the texts arrive after the screen shows.
    ServerScene::settleAndShow();
    return run;
}

// Asks the server itself under the admin's session, so the result shows what is booked there and
// not what a screen believes. Blocks until the answer is in.
QList<long long> overdueRunIds(const ProductionStandIn& scene)
{
    QList<long long> ids;
    for (const ProductionOverdueRun& run :
         awaitTask(ProductionApi(scene.admin.cookie, scene.admin.language).overdueActive()).runs) {
        ids << run.runId;
    }
    return ids;
}

// Pauses the run for tool wear, with a note.
void pauseForToolWear(ProductionRunPage* page)
{
    // Returns right after the confirming click, before any reply; the caller has to wait for the
    // effect.
    buttonOf(page, "abnormalPauseButton")->click();
    QDialog* reason = shownDialog("abnormalReasonDialog");
    QVERIFY(reason);
    reason->findChild<QRadioButton*>(QStringLiteral("tool_wear"))->click();
    reason->findChild<QPlainTextEdit*>(QStringLiteral("noteField"))->setPlainText(QStringLiteral(u"更換刀片"));
    clickIn(reason, "confirmButton");
}

// Like the pause, this comes back before the reply. The dialog is confirmed without typing a note.
void resumeFromThePause(ProductionRunPage* page)
{
    buttonOf(page, "abnormalResumeButton")->click();
    clickIn(shownDialog("abnormalResumeDialog"), "confirmButton");
}

// The hidden banner can be found too, so its visibility within the page is what counts.
bool bannerShown(ProductionRunPage* page)
{
    return page->findChild<QWidget*>(QStringLiteral("abnormalBanner"))->isVisibleTo(page);
}

} // namespace

class ProductionRunStandInTest : public QObject {
    Q_OBJECT
private slots:
    // Follows one overdue run, 603, from reminder to completion. The field offers 80 pieces, two
    // are booked as NG, so the server must end up with 80 - 2 = 78 good ones, and the home's
    // reminders go from three to two.
    void theDemoAdminPausesResumesAndCompletesAnOverdueRun()
    {
        ProductionStandIn scene(QSize(1280, 1000));
        QTRY_COMPARE(shownNamed<ProductionReminderChip>(scene.home, QString()).size(), 3);
        QVERIFY(overdueRunIds(scene).contains(603));
        ProductionRunPage* page = continueRun(scene, QStringLiteral("JC20261105-033"));
        QVERIFY(page);
        QCOMPARE(ProductionRunPageProbe::qtyInput(page)->text(), QStringLiteral("80"));
        // 35 minutes or a little more past its expected end, as the stand-in counts from its start.
        const QString overdue = appText("prod_status_overdue");
        // The minutes move on while the test runs, so the text is compared up to its {n}
        // placeholder: section() with 0, 0 keeps the part before the first one.
        QTRY_VERIFY(labelOf(page, "statusLine")
                        .startsWith(appText("prod_status_now") + QStringLiteral(u"：")
                                    + overdue.section(QStringLiteral("{n}"), 0, 0)));
        scene.shoot(QStringLiteral("production_run_overdue.png"));

        buttonOf(page, "abnormalPauseButton")->click();
        QDialog* reason = shownDialog("abnormalReasonDialog");
        QVERIFY(reason);
        reason->findChild<QRadioButton*>(QStringLiteral("tool_wear"))->click();
        reason->findChild<QPlainTextEdit*>(QStringLiteral("noteField"))->setPlainText(QStringLiteral(u"更換刀片"));
        clickIn(reason, "confirmButton");
        QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("abnormalBanner"))->isVisibleTo(page));
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());
        // A paused run no longer counts as overdue on the server.
        QVERIFY(!overdueRunIds(scene).contains(603));
        QTest::qWait(100); // laid out for the picture
        scene.shoot(QStringLiteral("production_run_abnormal_paused.png"));

        buttonOf(page, "abnormalResumeButton")->click();
        clickIn(shownDialog("abnormalResumeDialog"), "confirmButton");
        // If the banner stays, the messages shown so far are printed, as they may name the reason.
        QTRY_VERIFY2(!page->findChild<QWidget*>(QStringLiteral("abnormalBanner"))->isVisibleTo(page),
                     qPrintable(scene.snacks.all().join(QStringLiteral(" | "))));
        // The pause stays listed after it has ended.
        QTRY_COMPARE(shownNamed(page, QStringLiteral("abnormalPauseLine")).size(), 1);
        QVERIFY(buttonOf(page, "completeButton")->isEnabled());
        QTest::qWait(100); // laid out for the picture
        scene.shoot(QStringLiteral("production_run_resumed.png"));

        // Two NG pieces recorded on the NG screen.
        FakeNgOpener ng([](const ProductionPayload& given) -> std::optional<ProductionPayload> {
            // The record is added to a copy of the payload and not sent to the server, so the
            // completion has to carry the two pieces for the look-up below to find them.
            ProductionPayload recorded = given;
            recorded.ngRecords.push_back(Json{{"production_run_id", 603}, {"option_name", "毛邊"}, {"quantity", 2}});
            return recorded;
        });
        // Completing asks about NG first; this answer opens the NG screen, here the fake one, and
        // the completion goes on with the payload it hands back.
        buttonOf(page, "completeButton")->click();
        clickIn(shownDialog("completeAskNgDialog"), "hasNgButton");
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_VERIFY(!overdueRunIds(scene).contains(603));
        // Read afresh from the server, since the run page has closed and its payload would prove
        // nothing about the booking.
        const ProductionPayload after =
            awaitTask(ProductionApi(scene.admin.cookie, scene.admin.language).lookup(QStringLiteral("JC20261105-033")));
        // Beside yesterday's run of the stage, this one with its two NG pieces.
        const std::vector<ProductionRunInfo>& runs = after.stages[0].completedRuns;
        QCOMPARE(runs.size(), std::size_t(2));
        // Found by id, so the order in which the server lists the runs does not matter.
        const auto completed =
            std::find_if(runs.begin(), runs.end(), [](const ProductionRunInfo& run) { return run.id == 603; });
        QVERIFY(completed != runs.end());
        QCOMPARE(completed->ngQty, 2LL);
        QCOMPARE(completed->goodQty, 78LL);
        // The home heard the signal: one reminder fewer.
        QTRY_COMPARE(shownNamed<ProductionReminderChip>(scene.home, QString()).size(), 2);
        scene.shoot(QStringLiteral("production_run_completed_home.png"));
    }

    // The refresh that left before a pause or a resume is answered after it, with the run as it
    // was: the screen keeps what the pause or resume showed.
    void aRefreshAnsweredAfterAPauseOrResumeLeavesItShown()
    {
        RelayedProductionStandIn scene;
        ProductionRunPage* page = scene.openRun();
        QVERIFY(page);
        // The second pass resumes the pause the first one made, so the order of the two values
        // matters.
        for (const bool pausing : {true, false}) {
            // Catches the refresh on its way. The rule is lifted again before the action, so that
            // a look-up sent later passes while the caught one stays held.
            scene.rules.hold = RelayedProductionStandIn::action("lookup");
            std::shared_ptr<bool> refreshed = ProductionRunPageProbe::refresh(page);
            QTRY_COMPARE(scene.relay.heldCount(), 1);
            scene.rules.hold = nullptr;
            if (pausing) {
                pauseForToolWear(page);
            } else {
                resumeFromThePause(page);
            }
            QTRY_COMPARE(bannerShown(page), pausing);
            // The action has to be over before the old answer is let go, or that answer would not
            // be a late one.
            QTRY_VERIFY(!ProductionRunPageProbe::busy(page));
            scene.relay.releaseHeld();
            // Waits until the page has dealt with the old answer; without this the checks below
            // could pass before it arrived.
            QTRY_VERIFY(*refreshed);
            QCOMPARE(bannerShown(page), pausing);
            QCOMPARE(buttonOf(page, "completeButton")->isEnabled(), !pausing);
        }
    }

    // The pause's answer lost, then the resume's: the order read again shows each done, and the
    // screen says so in place of the connection's failure.
    void aPauseAndAResumeFoundDoneSaySo()
    {
        RelayedProductionStandIn scene;
        ProductionRunPage* page = scene.openRun();
        QVERIFY(page);
        scene.rules.lose = [](const FakeServer::Request& request) {
            return actionOf(request) == QLatin1String("start_abnormal")
                || actionOf(request) == QLatin1String("resume_abnormal");
        };
        pauseForToolWear(page);
        QTRY_VERIFY(bannerShown(page));
        QTRY_COMPARE(scene.snack(), appText("prod_abnormal_pause_done"));
        QCOMPARE(labelOf(page, "outcomeLine"), appText("prod_abnormal_pause_done"));
        QVERIFY(!buttonOf(page, "completeButton")->isEnabled());

        resumeFromThePause(page);
        QTRY_VERIFY(!bannerShown(page));
        QTRY_COMPARE(scene.snack(), appText("prod_abnormal_resume_done"));
        QCOMPARE(labelOf(page, "outcomeLine"), appText("prod_abnormal_resume_done"));
        QVERIFY(buttonOf(page, "completeButton")->isEnabled());
        // A lost answer leads to reading the order again, not to sending the action a second time.
        QCOMPARE(scene.sent("start_abnormal").size(), 1);
        QCOMPARE(scene.sent("resume_abnormal").size(), 1);
    }

    // Opens two seeded orders in one scene: one whose run has two pauses behind it, and one whose
    // machine has a fault.
    void theSeededPausedAndFaultedRunsShowTheirState()
    {
        ProductionStandIn scene(QSize(1280, 1100));
        ProductionRunPage* history = continueRun(scene, QStringLiteral("JC20261105-032"));
        QVERIFY(history);
        QTRY_COMPARE(shownNamed(history, QStringLiteral("abnormalPauseLine")).size(), 2);
        scene.shoot(QStringLiteral("production_run_pause_history.png"));
        popToNamedModuleHome(scene.navigator.topPage(), QStringLiteral("production_home"));
        // The next order is opened from the home, so the home must have finished its own loading
        // first.
        QTRY_VERIFY(ProductionHomePageProbe::idle(scene.home));

        ProductionRunPage* faulted = continueRun(scene, QStringLiteral("JC20261105-034"));
        QVERIFY(faulted);
        // Retried because the fault state can arrive after the screen shows; the banner, the clear
        // button and the locked completion are then checked in that same state.
        QTRY_VERIFY(ProductionRunPageProbe::shownFault(faulted).active);
        QVERIFY(faulted->findChild<QWidget*>(QStringLiteral("machineFaultBanner"))->isVisibleTo(faulted));
        QVERIFY(buttonOf(faulted, "clearFaultButton")->isVisibleTo(faulted));
        QVERIFY(!buttonOf(faulted, "completeButton")->isEnabled());
        QTRY_COMPARE(shownNamed(faulted, QStringLiteral("faultPauseSection")).size(), 1);
        scene.shoot(QStringLiteral("production_run_fault_paused.png"));
    }

    // The job screen beneath reads the order again when the run screen closes: a fault cleared
    // there shows gone at once, and continuing opens the run without the fault's clearing.
    void theJobScreenBeneathShowsAFaultClearedOnTheRunScreen()
    {
        ProductionStandIn scene(QSize(1280, 1100));
        ProductionJobPage* job = scene.open(QStringLiteral("JC20261105-034"));
        QVERIFY(job);
        // The job page stays on the stack beneath the run page, so this pointer remains good after
        // coming back.
        auto* banner = job->findChild<QWidget*>(QStringLiteral("machineFaultBanner"));
        QTRY_VERIFY(banner->isVisibleTo(job));
        scene.tapStage(job, 0);
        ProductionRunPage* faulted = scene.waitFor<ProductionRunPage>();
        QVERIFY(faulted);
        QTRY_VERIFY(buttonOf(faulted, "clearFaultButton")->isVisibleTo(faulted));
        buttonOf(faulted, "clearFaultButton")->click();
        clickIn(shownDialog("confirmDialog"), "confirmButton");
        QTRY_VERIFY(!buttonOf(faulted, "clearFaultButton")->isVisibleTo(faulted));

        // Leaving runs as a coroutine, so the way back is over when the job page is on top, not
        // when this call returns.
        fireAndForget(safeBack(faulted));
        QTRY_COMPARE(scene.navigator.topPage(), job);
        QTRY_VERIFY(!banner->isVisibleTo(job));
        // The payload is checked besides the banner, since it is what continuing hands on to the
        // next run page.
        QVERIFY(!ProductionJobPageProbe::payload(job).machineFault.active);
        scene.shoot(QStringLiteral("production_job_after_fault_cleared.png"));
        buttonOf(job, "continueButton")->click();
        ProductionRunPage* again = scene.waitFor<ProductionRunPage>();
        QVERIFY(again);
        // Checked without retrying: the new page must open without the fault, not lose it after a
        // later answer.
        QVERIFY(!ProductionRunPageProbe::shownFault(again).active);
        QVERIFY(!buttonOf(again, "clearFaultButton")->isVisibleTo(again));
    }
};

TOVRA_TEST(ProductionRunStandInTest)
#include "production_run_stand_in_test.moc"
