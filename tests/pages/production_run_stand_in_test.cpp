#include "pages/production_run_scene.h"
#include "navigation/app_navigation.h"
#include "pages/stand_in_scene.h"
#include "production_ui/production_reminder_badge.h"
#include "support/await.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"

#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// The run screens against the stand-in, as the demo admin uses them from the production home.
struct RunStandIn : StandInScene {
    Session admin;
    ProductionHomePage* home = nullptr;

    // The result of the wait is dropped: a home that is still busy after 5000 ms does not fail
    // here, but in the first check of the test that needs it.
    explicit RunStandIn(QSize size)
        : StandInScene(size)
    {
        setAppNavigator(&navigator);
        admin = standInSession("A001", "admin123");
        home = new ProductionHomePage(admin);
        navigator.pushDetached(home, QStringLiteral("production_home"));
        (void)QTest::qWaitFor([this] { return ProductionHomePageProbe::idle(home); }, 5000);
    }
    // This body runs before the base part of the scene is destroyed, so the application-wide
    // pointer is cleared while the navigator it points to still exists.
    ~RunStandIn() { setAppNavigator(nullptr); }

    // Opens the order from the home and continues its first stage's run.
    ProductionRunPage* continueRun(const QString& controlNo)
    {
        ProductionHomePageProbe::field(home)->setText(controlNo);
        buttonOf(home, "queryButton")->click();
        ProductionJobPage* job = waitFor<ProductionJobPage>();
        if (!job) {
            return nullptr;
        }
        QTest::mouseClick(shownNamed(job, QStringLiteral("stageCard")).value(0), Qt::LeftButton);
        ProductionRunPage* run = waitFor<ProductionRunPage>();
        // The fault state and the texts arrive after the screen shows.
        QTest::qWait(300);
        return run;
    }

    // Polls the top page for up to 5000 ms, lets 150 ms more pass and then looks again, so the
    // result is the page on top after that pause. It is null when a page of another type is there,
    // which callers have to check.
    template <typename Page>
    Page* waitFor()
    {
        (void)QTest::qWaitFor([this] { return qobject_cast<Page*>(navigator.topPage()) != nullptr; }, 5000);
        QTest::qWait(150);
        return qobject_cast<Page*>(navigator.topPage());
    }

    // Back to the production home, as the footer's back buttons do.
    void backHome()
    {
        // The name must be the one the constructor pushed the home under.
        popToNamedModuleHome(navigator.topPage(), QStringLiteral("production_home"));
        QTest::qWait(100);
    }

    void shoot(const QString& name) { saveScreenshot(navigator, name); }

    QList<long long> overdueRunIds() const
    {
        QList<long long> ids;
        for (const ProductionOverdueRun& run :
             awaitTask(ProductionApi(admin.cookie, admin.language).overdueActive()).runs) {
            ids << run.runId;
        }
        return ids;
    }
};

} // namespace

class ProductionRunStandInTest : public QObject {
    Q_OBJECT
private slots:
    void theDemoAdminPausesResumesAndCompletesAnOverdueRun()
    {
        RunStandIn scene(QSize(1280, 1000));
        // Three reminders are the starting point for the last check, which expects two once run
        // 603 is completed.
        QTRY_COMPARE(shownNamed<ProductionReminderChip>(scene.home, QString()).size(), 3);
        QVERIFY(scene.overdueRunIds().contains(603));
        ProductionRunPage* page = scene.continueRun(QStringLiteral("JC20261105-033"));
        QVERIFY(page);
        // The quantity field already holds 80. The final counts build on it: 80 pieces less 2 NG
        // leave 78 good.
        QCOMPARE(ProductionRunPageProbe::qtyInput(page)->text(), QStringLiteral("80"));
        // 35 minutes or a little more past its expected end, as the stand-in counts from its start.
        const QString overdue = appText("prod_status_overdue");
        // section() keeps what stands before the {n} placeholder, so the minutes may vary: a text
        // such as "Late by {n} min" would be compared only as "Late by ".
        QVERIFY(labelOf(page, "statusLine")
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
        QVERIFY(!scene.overdueRunIds().contains(603));
        QTest::qWait(100);
        scene.shoot(QStringLiteral("production_run_abnormal_paused.png"));

        buttonOf(page, "abnormalResumeButton")->click();
        clickIn(shownDialog("abnormalResumeDialog"), "confirmButton");
        QTRY_VERIFY(!page->findChild<QWidget*>(QStringLiteral("abnormalBanner"))->isVisibleTo(page));
        // The ended pause stays on the page as one history line, although its banner is gone.
        QTRY_COMPARE(shownNamed(page, QStringLiteral("abnormalPauseLine")).size(), 1);
        QVERIFY(buttonOf(page, "completeButton")->isEnabled());
        QTest::qWait(100);
        scene.shoot(QStringLiteral("production_run_resumed.png"));

        // Two NG pieces recorded on the NG screen.
        FakeNgOpener ng([](const ProductionPayload& given) -> std::optional<ProductionPayload> {
            // The payload comes in as const, so the record is added to a copy, and that copy is
            // handed back as the outcome of the NG screen.
            ProductionPayload recorded = given;
            recorded.ngRecords.push_back(Json{{"production_run_id", 603}, {"option_name", "毛邊"}, {"quantity", 2}});
            return recorded;
        });
        buttonOf(page, "completeButton")->click();
        clickIn(shownDialog("completeAskNgDialog"), "hasNgButton");
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_VERIFY(!scene.overdueRunIds().contains(603));
        const ProductionPayload after =
            awaitTask(ProductionApi(scene.admin.cookie, scene.admin.language).lookup(QStringLiteral("JC20261105-033")));
        // The size has to be checked first: a failing QCOMPARE leaves the test, so front() is
        // never reached on an empty list.
        QCOMPARE(after.stages[0].completedRuns.size(), std::size_t(1));
        QCOMPARE(after.stages[0].completedRuns.front().ngQty, 2LL);
        QCOMPARE(after.stages[0].completedRuns.front().goodQty, 78LL);
        // The home heard the signal: one reminder fewer.
        QTRY_COMPARE(shownNamed<ProductionReminderChip>(scene.home, QString()).size(), 2);
        scene.shoot(QStringLiteral("production_run_completed_home.png"));
    }

    void theSeededPausedAndFaultedRunsShowTheirState()
    {
        RunStandIn scene(QSize(1280, 1100));
        ProductionRunPage* history = scene.continueRun(QStringLiteral("JC20261105-032"));
        QVERIFY(history);
        QCOMPARE(shownNamed(history, QStringLiteral("abnormalPauseLine")).size(), 2);
        scene.shoot(QStringLiteral("production_run_pause_history.png"));
        // continueRun types and clicks in the home page, so the pages of the first run are popped
        // before the next order is opened.
        scene.backHome();

        ProductionRunPage* faulted = scene.continueRun(QStringLiteral("JC20261105-034"));
        QVERIFY(faulted);
        // The fault state may arrive after the page is shown, so this check retries. The single
        // checks below rely on it having passed.
        QTRY_VERIFY(ProductionRunPageProbe::shownFault(faulted).active);
        QVERIFY(faulted->findChild<QWidget*>(QStringLiteral("machineFaultBanner"))->isVisibleTo(faulted));
        QVERIFY(buttonOf(faulted, "clearFaultButton")->isVisibleTo(faulted));
        QVERIFY(!buttonOf(faulted, "completeButton")->isEnabled());
        QTRY_COMPARE(shownNamed(faulted, QStringLiteral("faultPauseSection")).size(), 1);
        scene.shoot(QStringLiteral("production_run_fault_paused.png"));
    }
};

TOVRA_TEST(ProductionRunStandInTest)
#include "production_run_stand_in_test.moc"
