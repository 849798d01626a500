#include "core/jobs/batch_request_bodies.h"
#include "core/jobs/batch_request_sender.h"
#include "core/l10n/duration_format.h"
#include "local_time.h"
#include "support/await.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/machine_fault/fault_pause_section.h"
#include "ui/setup/piece_time_fields.h"
#include "ui/setup/setup_page_support.h"

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include <ctime>

namespace {

// The setup screens against the stand-in, as the demo admin uses them.
struct SetupStandIn : StandInScene {
    SetupHomePage* home = nullptr;

    // Takes the current time, cut to whole seconds, for tests that don't compare times. A test
    // that does passes its own `at`, so that its expected texts and the clock share one value.
    explicit SetupStandIn(QSize size)
        : SetupStandIn(size, static_cast<long long>(std::time(nullptr)))
    {
    }
    // The stand-in's clock held at `at` (seconds since the epoch).
    SetupStandIn(QSize size, long long at)
        : StandInScene(size, at)
    {
        // The clock is held before the home is made, so that the reads the home starts are
        // answered at that time.
        standIn.holdClock(at);
        setAppNavigator(&navigator);
        home = new SetupHomePage(standInSession("A001", "admin123"));
        // The wait that follows drops its result: a home still busy after 5 seconds is not
        // reported here and shows up as a failed check in the test.
        navigator.pushDetached(home, QStringLiteral("setup_home"));
        (void)QTest::qWaitFor([this] { return SetupHomePageProbe::idle(home); }, 5000);
        ServerScene::settleAndShow(); // the home's reads are in
    }

    // Returns as soon as the button is pressed. Which page follows depends on the order, so
    // callers go on with waitFor of the type they expect.
    void open(const QString& controlNo)
    {
        SetupHomePageProbe::field(home)->setText(controlNo);
        buttonOf(home, "queryButton")->click();
    }

    // Closes the order by force, or undoes its close, as the demo admin.
    bool closeByForce(const QString& controlNo, bool undo = false)
    {
        // Goes straight to the server and not through a screen, so the open pages are not told of
        // the change. The call waits for the reply, and true means the server applied it, so a
        // test may move the clock right after.
        return awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob,
                                          undo ? undoForceCloseJobBody(controlNo) : forceCloseJobBody(controlNo),
                                          standInCookie("A001", "admin123"), BatchRequestHabits::detail()))
            .applied();
    }

    // Gives the top page once it is a Page, or null after 5 seconds, so callers check the result
    // before using it. The page is looked up again after settling because the reads may have
    // changed what lies on top. A Page further down the stack does not count.
    template <typename Page>
    Page* waitFor()
    {
        (void)QTest::qWaitFor([this] { return qobject_cast<Page*>(navigator.topPage()) != nullptr; }, 5000);
        ServerScene::settleAndShow(); // the screen's reads are in
        return qobject_cast<Page*>(navigator.topPage());
    }

    // The app navigator points into this scene. It is cleared here because this body runs before
    // the base class and its navigator are destroyed.
    ~SetupStandIn() { setAppNavigator(nullptr); }

    void shoot(const QString& name) { saveScreenshot(navigator, name); }

    // Registers NG on the NG screen on top: the reason of that name and the quantity.
    void registerNg(const QString& reasonName, const QString& quantity)
    {
        // A failed check in this helper leaves the helper alone and not the test, so callers
        // follow it with a check of the page that should be on top afterwards.
        auto* ng = waitFor<SetupNgPage>();
        QVERIFY(ng);
        QRadioButton* row = nullptr;
        // The reasons may arrive after the page does, so the search runs again on each try.
        // Assigning inside the condition keeps the row that passed the check as the one clicked.
        QTRY_VERIFY((row = [&]() -> QRadioButton* {
            for (QRadioButton* candidate : shownNamed<QRadioButton>(ng, QStringLiteral("reasonRow"))) {
                if (candidate->text() == reasonName) {
                    return candidate;
                }
            }
            return nullptr;
        }()));
        row->click();
        ng->findChild<LabeledTextField*>(QStringLiteral("quantityField"))->setText(quantity);
        buttonOf(ng, "confirmButton")->click();
    }
};

} // namespace

class SetupStandInTest : public QObject {
    Q_OBJECT
private slots:
    void theDemoAdminSetsUpAMillAndSeesTheFaultPausedLathe_data()
    {
        // The test runs once for each window size. The size becomes part of the picture names,
        // such as setup_home_1280x720.png, so the second run doesn't overwrite the first one's
        // pictures.
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("400x720") << QSize(400, 720);
    }
    void theDemoAdminSetsUpAMillAndSeesTheFaultPausedLathe()
    {
        QFETCH(QSize, size);
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        SetupStandIn scene(size);
        // Sign-in, texts and both lists come first; slow under a sanitizer.
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(scene.home, QStringLiteral("setupJobTile")).size() >= 4, 15000);
        scene.shoot(QStringLiteral("setup_home") + suffix);

        scene.open(QStringLiteral("JC20261104-009"));
        // This order has no stages yet, so it opens on the page that asks for their number and the
        // mode. The lathe order further down opens straight on its stage.
        auto* mode = scene.waitFor<SetupJobPage>();
        QVERIFY(mode);
        scene.shoot(QStringLiteral("setup_mode") + suffix);
        // Two stages are asked for and the first alone is run, so the closing message must name
        // stage 1.
        mode->findChild<LabeledTextField*>(QStringLiteral("stageCountField"))->setText(QStringLiteral("2"));
        buttonOf(mode, "productionModeButton")->click();

        auto* stage = scene.waitFor<SetupStagePage>();
        QVERIFY(stage);
        scene.shoot(QStringLiteral("setup_stage_not_started") + suffix);
        // The list is opened for its picture and cancelled; the machine is then chosen through the
        // probe. The dialog has to be gone first, or it would still cover the page.
        buttonOf(stage, "machineField")->click();
        QDialog* picker = visibleDialog(stage, "machineList");
        QVERIFY(picker);
        saveScreenshotWithDialog(scene.navigator, *picker, QStringLiteral("setup_machine_list") + suffix);
        picker->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QTRY_VERIFY(!picker->isVisible());
        SetupStagePageProbe::selectMachine(stage, QStringLiteral("MILL_05"));
        auto* fields = stage->findChild<PieceTimeFields*>();
        fields->minutesInput()->setText(QStringLiteral("2"));
        fields->secondsInput()->setText(QStringLiteral("5"));
        buttonOf(stage, "startButton")->click();
        // The complete button shows that the start was taken, and busy ending shows that the page
        // accepts the next press. Both are awaited before going on.
        QTRY_VERIFY(buttonOf(stage, "completeButton")->isVisible());
        QTRY_VERIFY(!SetupStagePageProbe::busy(stage));
        ServerScene::settleAndShow(); // the screen's reads are in
        scene.shoot(QStringLiteral("setup_stage_running") + suffix);

        // Completing asks about NG first. The answer "none" finishes the stage and goes back to
        // the home without passing the NG screen.
        buttonOf(stage, "completeButton")->click();
        QDialog* question = visibleDialog(stage, "completeAskNgDialog");
        QVERIFY(question);
        saveScreenshotWithDialog(scene.navigator, *question, QStringLiteral("setup_complete_ask_ng") + suffix);
        question->findChild<QPushButton*>(QStringLiteral("noNgButton"))->click();
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_COMPARE(scene.snack(), appText("setup_stage_n_done").replace(QStringLiteral("{n}"), QStringLiteral("1")));
        QTRY_VERIFY(SetupHomePageProbe::idle(scene.home));

        scene.open(QStringLiteral("JC20261102-021"));
        auto* lathe = scene.waitFor<SetupStagePage>();
        QVERIFY(lathe);
        // Compared without retries, since waitFor has already let the reads settle. The fault
        // section is retried because it may appear later than the line.
        QCOMPARE(labelOf(lathe, "pausedLine"), appText("setup_awaiting_resume"));
        QTRY_VERIFY(!shownNamed<FaultPauseSection>(lathe, QStringLiteral("faultPauseSection")).isEmpty());
        shownNamed<FaultPauseSection>(lathe, QStringLiteral("faultPauseSection")).value(0)->setExpanded(true);
        QTest::qWait(100); // laid out for the picture
        scene.shoot(QStringLiteral("setup_stage_fault_paused") + suffix);
    }

    void theDemoAdminRunsTheWaitingSampleWithAnNgEntry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("400x720") << QSize(400, 720);
    }
    void theDemoAdminRunsTheWaitingSampleWithAnNgEntry()
    {
        QFETCH(QSize, size);
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        SetupStandIn scene(size);
        scene.open(QStringLiteral("JC20261106-018"));
        auto* sample = scene.waitFor<SetupSamplePage>();
        QVERIFY(sample);
        QVERIFY(buttonOf(sample, "startButton")->isVisible());
        scene.shoot(QStringLiteral("setup_sample_not_started") + suffix);
        SetupSamplePageProbe::selectMachine(sample, QStringLiteral("MILL_05"));
        buttonOf(sample, "startButton")->click();
        QTRY_VERIFY(buttonOf(sample, "completeButton")->isVisible());
        QTRY_VERIFY(!SetupSamplePageProbe::busy(sample));

        buttonOf(sample, "ngButton")->click();
        ServerScene::settleAndShow(); // the NG screen's reads are in
        scene.shoot(QStringLiteral("setup_ng_sample") + suffix);
        scene.registerNg(QStringLiteral("毛邊"), QStringLiteral("2"));
        // Registering from a running sample goes back to the same page object, so `sample` stays
        // valid for the steps after it.
        QTRY_COMPARE(scene.navigator.topPage(), sample);
        // The entry's title is the reason, a multiplication sign and the quantity, here 毛邊 and 2.
        QTRY_COMPARE(shownTexts(sample, QStringLiteral("sampleNgTitle")), QStringList{QStringLiteral(u"毛邊 × 2")});
        ServerScene::settleAndShow(); // the screen's reads are in
        scene.shoot(QStringLiteral("setup_sample_running") + suffix);

        buttonOf(sample, "completeButton")->click();
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_COMPARE(scene.snack(), QStringLiteral("打樣完成"));
        QTRY_VERIFY(SetupHomePageProbe::idle(scene.home));
        scene.open(QStringLiteral("JC20261106-018"));
        // Opening the order again gives a new page, so the pointer is replaced. A completed sample
        // labels its time as a total, where a running one uses the elapsed label.
        sample = scene.waitFor<SetupSamplePage>();
        QVERIFY(sample);
        QVERIFY(labelOf(sample, "elapsedLine").startsWith(appText("setup_duration_total")));
        scene.shoot(QStringLiteral("setup_sample_completed") + suffix);
    }

    void aStageCompletedWithNgOpensTheNgScreenFirst()
    {
        SetupStandIn scene(QSize(1280, 720));
        scene.open(QStringLiteral("JC20261105-014"));
        auto* stage = scene.waitFor<SetupStagePage>();
        QVERIFY(stage);
        // This order's stage is already running, so it can be completed without a start. After the
        // answer "has NG", registering the entry also ends the completion: the home comes next,
        // not the stage page.
        buttonOf(stage, "completeButton")->click();
        QDialog* question = visibleDialog(stage, "completeAskNgDialog");
        QVERIFY(question);
        question->findChild<QPushButton*>(QStringLiteral("hasNgButton"))->click();
        scene.registerNg(QStringLiteral("尺寸不良"), QStringLiteral("1"));
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_COMPARE(scene.snack(), appText("setup_stage_n_done").replace(QStringLiteral("{n}"), QStringLiteral("1")));
    }

    // The hour the order stood closed by force, from the close to its undo, is listed with the
    // run's pauses, and its time stands where it stood at the close: its time and its listed
    // pauses make the time since its start.
    void aRunBackFromAClosedOrderListsTheTimeItStoodClosed_data()
    {
        QTest::addColumn<QString>("controlNo");
        QTest::newRow("setup stage") << QStringLiteral("JC20261105-014");
        QTest::newRow("sample") << QStringLiteral("JC20261107-043");
    }
    void aRunBackFromAClosedOrderListsTheTimeItStoodClosed()
    {
        QFETCH(QString, controlNo);
        // Read once and shared by the clock and the expected texts; a second reading could fall in
        // the next second and break the comparison.
        const long long at = static_cast<long long>(std::time(nullptr));
        SetupStandIn scene(QSize(1280, 720), at);
        scene.open(controlNo);
        // SetupRunPage matches the page of a setup stage and that of a sample alike, so one body
        // serves both rows.
        auto* page = scene.waitFor<SetupRunPage>();
        QVERIFY(page);
        const QString worked = labelOf(page, "elapsedLine");
        QVERIFY(worked.startsWith(appText("setup_elapsed")));
        QVERIFY(shownTexts(page, QStringLiteral("closedPauseLine")).isEmpty());
        // The page is left before the order is closed, so that opening it again reads the order's
        // new state.
        scene.navigator.pop();
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        QTRY_VERIFY(SetupHomePageProbe::idle(scene.home));

        QVERIFY(scene.closeByForce(controlNo));
        // The held clock doesn't run by itself, so the close falls exactly on `at` and the undo
        // exactly 3600 seconds later.
        scene.standIn.holdClock(at + 3600);
        QVERIFY(scene.closeByForce(controlNo, true));
        scene.open(controlNo);
        page = scene.waitFor<SetupRunPage>();
        QVERIFY(page);
        QTRY_COMPARE(shownTexts(page, QStringLiteral("closedPauseLine")),
                     QStringList{QStringLiteral("• ") + QString::fromStdString(devserver::localTimeAt(at))
                                 + QStringLiteral(" → ") + QString::fromStdString(devserver::localTimeAt(at + 3600))
                                 + QStringLiteral(u"　") + formatWorkDuration(3600)});
        QCOMPARE(shownTexts(page, QStringLiteral("closedPauseHeading")),
                 QStringList{appText("prod_force_closed_intervals")});
        // With the run started at s, the first reading was at − s. Now it is (at + 3600 − s) less
        // the 3600 closed, which is at − s again, so the two texts must be equal.
        QCOMPARE(labelOf(page, "elapsedLine"), worked);
        QVERIFY(buttonOf(page, "completeButton")->isEnabled());
    }

    void theLathesNgOfTwoStagesWithAVoidedOne()
    {
        SetupStandIn scene(QSize(1280, 720));
        const SetupApi api(standInCookie("A001", "admin123"), QStringLiteral("zh-TW"));
        SetupPayload lathe;
        bool looked = false;
        // The lambda captures nothing and takes its values as parameters, because a coroutine
        // keeps its parameters but not the captures of a temporary lambda. `done` is set last, so
        // once `looked` is true the payload is filled.
        fireAndForget([](SetupApi client, SetupPayload* out, bool* done) -> QCoro::Task<void> {
            *out = co_await client.lookup(QStringLiteral("JC20261102-021"));
            *done = true;
        }(api, &lathe, &looked));
        QTRY_VERIFY(looked);
        scene.navigator.pushDetached(new SetupNgPage(api, lathe));
        auto* ng = scene.waitFor<SetupNgPage>();
        QVERIFY(ng);
        QTRY_COMPARE(shownNamed(ng, QStringLiteral("ngRecordRow")).size(), 3);
        // Two may be voided by the admin; the voided one shows so.
        QCOMPARE(shownNamed(ng, QStringLiteral("voidNgButton")).size(), 2);
        // Three records with two void buttons leave one voided, and it is the second: its title
        // ends with a bracketed mark. value(1) gives an empty text if there is no second title,
        // which fails the check without a crash.
        QVERIFY(shownTexts(ng, QStringLiteral("ngRecordTitle")).value(1).endsWith(QStringLiteral(u"）")));
        // The reasons arrive on a request of their own.
        QTRY_VERIFY(!shownNamed(ng, QStringLiteral("reasonRow")).isEmpty());
        scene.shoot(QStringLiteral("setup_ng_lathe_1280x720.png"));
    }
};

TOVRA_TEST(SetupStandInTest)
#include "setup_stand_in_test.moc"
