#include "erp/piece_time_fields.h"
#include "machine_fault_ui/fault_pause_section.h"
#include "pages/setup_page_support.h"
#include "pages/stand_in_scene.h"
#include "pages/visible_dialog.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"

#include <QDialog>
#include <QLineEdit>

namespace {

// The setup screens against the stand-in, as the demo admin uses them.
struct SetupStandIn : StandInScene {
    SetupHomePage* home = nullptr;

    explicit SetupStandIn(QSize size)
        : StandInScene(size)
    {
        // Set before the home is pushed and cleared again in the destructor, so the pointer does
        // not outlive this scene's navigator.
        setAppNavigator(&navigator);
        home = new SetupHomePage(standInSession("A001", "admin123"));
        navigator.pushDetached(home, QStringLiteral("setup_home"));
        (void)QTest::qWaitFor([this] { return SetupHomePageProbe::idle(home); }, 5000);
        QTest::qWait(100);
    }

    // Returns without waiting, because the page that follows depends on the order: the first one
    // below leads to SetupJobPage, the second straight to SetupStagePage. The caller names the
    // expected type in waitFor.
    void open(const QString& controlNo)
    {
        SetupHomePageProbe::field(home)->setText(controlNo);
        buttonOf(home, "queryButton")->click();
    }

    // Gives null when no page of this type is on top after the wait of up to 5000 ms and the 150
    // ms pause.
    template <typename Page>
    Page* waitFor()
    {
        (void)QTest::qWaitFor([this] { return qobject_cast<Page*>(navigator.topPage()) != nullptr; }, 5000);
        QTest::qWait(150);
        return qobject_cast<Page*>(navigator.topPage());
    }

    ~SetupStandIn() { setAppNavigator(nullptr); }

    void shoot(const QString& name) { saveScreenshot(navigator, name); }
};

} // namespace

class SetupStandInTest : public QObject {
    Q_OBJECT
private slots:
    void theDemoAdminSetsUpAMillAndSeesTheFaultPausedLathe_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("400x720") << QSize(400, 720);
    }
    void theDemoAdminSetsUpAMillAndSeesTheFaultPausedLathe()
    {
        QFETCH(QSize, size);
        // Gives "_1280x720.png" for the first row, so the two runs do not overwrite each other's
        // screenshots.
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        SetupStandIn scene(size);
        QVERIFY(shownNamed(scene.home, QStringLiteral("setupJobTile")).size() >= 4);
        scene.shoot(QStringLiteral("setup_home") + suffix);

        scene.open(QStringLiteral("JC20261104-009"));
        auto* mode = scene.waitFor<SetupJobPage>();
        QVERIFY(mode);
        scene.shoot(QStringLiteral("setup_mode") + suffix);
        mode->findChild<LabeledTextField*>(QStringLiteral("stageCountField"))->setText(QStringLiteral("2"));
        buttonOf(mode, "productionModeButton")->click();

        auto* stage = scene.waitFor<SetupStagePage>();
        QVERIFY(stage);
        scene.shoot(QStringLiteral("setup_stage_not_started") + suffix);
        SetupStagePageProbe::selectMachine(stage, QStringLiteral("MILL_01"));
        auto* fields = stage->findChild<PieceTimeFields*>();
        fields->minutesInput()->setText(QStringLiteral("2"));
        fields->secondsInput()->setText(QStringLiteral("5"));
        buttonOf(stage, "startButton")->click();
        QTRY_VERIFY(buttonOf(stage, "completeButton")->isVisible());
        // The complete button can be visible while the page is still busy, so both are awaited
        // before it is clicked.
        QTRY_VERIFY(!SetupStagePageProbe::busy(stage));
        QTest::qWait(150);
        scene.shoot(QStringLiteral("setup_stage_running") + suffix);

        buttonOf(stage, "completeButton")->click();
        QDialog* question = visibleDialog(stage, "completeAskNgDialog");
        QVERIFY(question);
        question->findChild<QPushButton*>(QStringLiteral("noNgButton"))->click();
        // Besides checking the return, this makes sure the finished stage page is no longer on
        // top; otherwise the later waitFor<SetupStagePage> could pick it up as the second order's
        // page.
        QTRY_COMPARE(scene.navigator.topPage(), scene.home);
        // Two stages were entered but only the first was completed, so {n} becomes 1.
        QTRY_COMPARE(SnackBar::visibleText(&scene.navigator),
                     appText("setup_stage_n_done").replace(QStringLiteral("{n}"), QStringLiteral("1")));
        QTRY_VERIFY(SetupHomePageProbe::idle(scene.home));

        scene.open(QStringLiteral("JC20261102-021"));
        auto* lathe = scene.waitFor<SetupStagePage>();
        QVERIFY(lathe);
        QCOMPARE(labelOf(lathe, "pausedLine"), appText("setup_awaiting_resume"));
        shownNamed<FaultPauseSection>(lathe, QStringLiteral("faultPauseSection")).value(0)->setExpanded(true);
        QTest::qWait(100);
        scene.shoot(QStringLiteral("setup_stage_fault_paused") + suffix);
    }
};

TOVRA_TEST(SetupStandInTest)
#include "setup_stand_in_test.moc"
