#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/visible_dialog.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_detail_process_card.h"
#include "ui/production/production_page_support.h"
#include "ui/production/production_reminder_badge.h"
#include "ui/production/production_stand_in_scene.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Returns a pointer into `stage.completedRuns`, or null when no finished run has that id. Look the
// run up again once the page may have replaced its payload.
const ProductionRunInfo* runOf(const ProductionStageInfo& stage, long long id)
{
    for (const ProductionRunInfo& run : stage.completedRuns) {
        if (run.id == id) {
            return &run;
        }
    }
    return nullptr;
}

} // namespace

// Each data row expects 10 home tiles at first and 11 after the start, so a run started in one row
// must not be there for the next.
class ProductionStandInTest : public QObject {
    Q_OBJECT
private slots:
    void theDemoAdminStartsARunAndCorrectsAFinishedOne_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x900") << QSize(1280, 900);
        QTest::newRow("400x800") << QSize(400, 800);
    }
    void theDemoAdminStartsARunAndCorrectsAFinishedOne()
    {
        QFETCH(QSize, size);
        // The size goes into each picture's name, such as production_home_400x800.png, so the rows
        // don't overwrite each other's pictures.
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        // Declared before the scene, so it exists before the pages are built and is destroyed
        // after them.
        RecordingRunOpener runs;
        ProductionStandIn scene(size);
        // Four running stages (three past their end), two paused ones of field work, two stopped for
        // an abnormal reason, and the other production orders.
        QTRY_COMPARE(shownNamed(scene.home, QStringLiteral("productionJobTile")).size(), 10);
        QCOMPARE(shownNamed<ProductionReminderChip>(scene.home, QString()).size(), 3);
        scene.shoot(QStringLiteral("production_home") + suffix);

        ProductionJobPage* job = scene.open(QStringLiteral("JC20261105-033"));
        QVERIFY(job);
        scene.tapStage(job, 1);
        QCOMPARE(ProductionJobPageProbe::planned(job)->text(), QStringLiteral("40"));
        scene.shoot(QStringLiteral("production_job_start_form") + suffix);
        // Differs from the prefilled 40, so the 12 checked below can only come from the typed
        // value.
        ProductionJobPageProbe::planned(job)->setText(QStringLiteral("12"));
        buttonOf(job, "startButton")->click();
        // The payload is read with no further wait, so the page must hold the new run by the time
        // it opens it.
        QTRY_COMPARE(runs.opened, QList<long long>{2});
        const ProductionStageInfo& started = ProductionJobPageProbe::payload(job).stages[1];
        QVERIFY(started.activeRun);
        QCOMPARE(started.activeRun->plannedQty, 12LL);
        QTRY_VERIFY(!ProductionJobPageProbe::busy(job));
        scene.shoot(QStringLiteral("production_job_running") + suffix);
        scene.navigator.pop();
        QTRY_VERIFY(ProductionHomePageProbe::idle(scene.home));
        QTRY_COMPARE(shownNamed(scene.home, QStringLiteral("productionJobTile")).size(), 11);

        // A finished run corrected from the job screen.
        job = scene.open(QStringLiteral("JC20261102-021"));
        QVERIFY(job);
        scene.tapStage(job, 0);
        QCOMPARE(labelOf(job, "startFaultNote"), appText("machine_fault_active"));
        QVERIFY(!buttonOf(job, "startButton")->isEnabled());
        scene.shoot(QStringLiteral("production_job_runs") + suffix);
        // The third button belongs to run 9, checked below. Correcting stays possible although the
        // machine fault blocks a start.
        shownNamed<QPushButton>(job, QStringLiteral("qtyButton")).value(2)->click();
        auto* edit = scene.waitFor<ProductionQtyEditPage>();
        QVERIFY(edit);
        scene.shoot(QStringLiteral("production_qty_edit") + suffix);
        scene.correct(edit, QStringLiteral("14"));
        QTRY_COMPARE(scene.navigator.topPage(), job);
        // The job screen takes the correction's reply once it is back on top.
        const auto correctedQty = [job] {
            const ProductionRunInfo* run = runOf(ProductionJobPageProbe::payload(job).stages[0], 9);
            // -1 keeps the wait polling while the run is absent, instead of dereferencing null.
            return run ? run->processedQty : -1LL;
        };
        QTRY_COMPARE(correctedQty(), 14LL);
        const ProductionRunInfo* corrected = runOf(ProductionJobPageProbe::payload(job).stages[0], 9);
        QVERIFY(corrected);
        QCOMPARE(corrected->qtyAudits.size(), std::size_t(3));
        scene.navigator.pop();
        QTRY_VERIFY(ProductionHomePageProbe::idle(scene.home));

        // And one from the work-order detail, with the detail's own client.
        auto* detail = new JobDetailPage(QStringLiteral("JC20261102-021"), scene.admin);
        scene.navigator.pushDetached(detail);
        JobDetailProcessCard* lathe = nullptr;
        // The assignment is repeated on each poll, and value(1) stays null until a second card is
        // shown.
        QTRY_VERIFY((lathe = shownNamed<JobDetailProcessCard>(detail, QString()).value(1)) != nullptr);
        // Toggling a card that is already open would close it.
        if (!lathe->isOpen()) {
            lathe->toggle();
        }
        lathe->findChild<QPushButton*>(QStringLiteral("productionDetailsButton"))->click();
        QPushButton* fromDetail = nullptr;
        QTRY_VERIFY((fromDetail = shownNamed<QPushButton>(lathe, QStringLiteral("productionQtyEditButton")).value(0))
                    != nullptr);
        fromDetail->click();
        edit = scene.waitFor<ProductionQtyEditPage>();
        QVERIFY(edit);
        scene.correct(edit, QStringLiteral("16"));
        QTRY_COMPARE(scene.navigator.topPage(), detail);
        // The stand-in kept it: the job screen's look-up shows the new figure.
        const ProductionPayload after =
            awaitTask(ProductionApi(scene.admin.cookie, scene.admin.language).lookup(QStringLiteral("JC20261102-021")));
        // Counts runs, not corrections: a run corrected twice adds one.
        int modified = 0;
        for (const ProductionRunInfo& run : after.stages[0].completedRuns) {
            modified += run.qtyModified ? 1 : 0;
        }
        QCOMPARE(modified, 2);
    }
};

TOVRA_TEST(ProductionStandInTest)

#include "production_stand_in_test.moc"
