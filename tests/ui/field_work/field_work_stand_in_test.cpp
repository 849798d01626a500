#include "core/l10n/app_text.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/field_work/field_work_page.h"
#include "ui/field_work/field_work_probe.h"
#include "ui/setup/setup_page_support.h"

#include <QPushButton>
#include <QTest>

namespace {

// The field-work screen against the stand-in, as the demo admin uses it.
struct FieldWorkStandIn : StandInScene {
    FieldWorkPage* page = nullptr;

    FieldWorkStandIn()
        : StandInScene(QSize(900, 1300))
    {
        // Set before the page is built. The destructor clears it again while the inherited
        // navigator still exists, so the app-wide pointer is not left dangling between tests.
        setAppNavigator(&navigator);
        page = new FieldWorkPage(standInSession("A001", "admin123"));
        navigator.pushDetached(page, kFieldWorkRoute);
        ServerScene::settleAndShow(); // the screen's texts are in
    }
    ~FieldWorkStandIn() { setAppNavigator(nullptr); }

    void scan(const QString& text)
    {
        // A timeout after 5 seconds is not reported here; it shows up as a failure in the caller's
        // next check.
        FieldWorkPageProbe::scan(page, text);
        (void)QTest::qWaitFor([this] { return !FieldWorkPageProbe::busy(page); }, 5000);
        QTest::qWait(50); // laid out for the picture
    }

    // Waits for the button to be shown: the page lays its answer out a turn after it is idle, later
    // on a loaded machine; none when it never is.
    QPushButton* button(const char* name) const
    {
        // Reset on every poll, so a button that was shown earlier but has since gone is not
        // returned. With several matches the first one wins.
        QPushButton* found = nullptr;
        (void)QTest::qWaitFor([&] {
            const QList<QPushButton*> shown = shownNamed<QPushButton>(page, QString::fromLatin1(name));
            found = shown.isEmpty() ? nullptr : shown.first();
            return found != nullptr;
        });
        return found;
    }

    void shoot(const QString& name) { saveScreenshot(navigator, name); }
};

} // namespace

// Qt Test runs each private slot as a separate test. Because Q_OBJECT sits in a .cpp, the moc
// include at the end is needed.
class FieldWorkStandInTest : public QObject {
    Q_OBJECT
private slots:
    void theRepairedLatheResumesAndItsSetupContinues()
    {
        FieldWorkStandIn scene;
        scene.scan(QStringLiteral("TOVRAMACHINE1:LATHE_02"));
        QVERIFY(FieldWorkPageProbe::occupancy(scene.page)->isSetupFaultPaused());
        scene.shoot(QStringLiteral("field_work_stand_in_lathe_02_awaiting_resume.png"));
        QPushButton* resume = scene.button("resumeFromFault");
        QVERIFY(resume);
        // button() waits only until the button is shown, so its enabled state is polled
        // separately; QPushButton::click() does nothing on a disabled button.
        QTRY_VERIFY(resume->isEnabled());
        resume->click();
        QDialog* dialog = visibleDialog(scene.page, "confirmDialog");
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        // The new status arrives some time after the confirming click, hence the polling. Status,
        // idle state and snack text are each waited for on their own.
        QTRY_COMPARE(FieldWorkPageProbe::occupancy(scene.page)->status, QStringLiteral("setup_in_progress"));
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QTRY_COMPARE(scene.snack(), appText("setup_resume_success"));
        scene.shoot(QStringLiteral("field_work_stand_in_lathe_02_resumed.png"));

        // Shown once the page has laid out its new state.
        QTRY_VERIFY(scene.button("continueOccupiedWork"));
        scene.button("continueOccupiedWork")->click();
        // The cast gives null for any other page type, so this polls until the setup stage is on
        // top.
        QTRY_VERIFY(qobject_cast<SetupStagePage*>(scene.navigator.topPage()));
        ServerScene::settleAndShow(); // the stage screen's reads are in
        scene.shoot(QStringLiteral("field_work_stand_in_setup_continued.png"));
        // Back on the field-work page, the checks turn from the occupancy to the resolve result,
        // read once the page is idle.
        scene.navigator.pop();
        QTRY_VERIFY(!FieldWorkPageProbe::busy(scene.page));
        QVERIFY(FieldWorkPageProbe::resolve(scene.page)->canContinueSetup);
        QPushButton* openSetup = scene.button("openSetup");
        QVERIFY(openSetup && openSetup->isEnabled());
        scene.shoot(QStringLiteral("field_work_stand_in_lathe_02_resolve.png"));
    }

    void theSeededMachinesShowTheirCards()
    {
        FieldWorkStandIn scene;
        scene.scan(QStringLiteral("TOVRAMACHINE1:LATHE_06"));
        QVERIFY(FieldWorkPageProbe::occupancy(scene.page)->isProductionAbnormalPaused());
        scene.shoot(QStringLiteral("field_work_stand_in_lathe_06_abnormal.png"));
        // One scene serves all three machines, so the previous one is dropped before the next is
        // scanned.
        scene.button("rescanMachine")->click();
        scene.scan(QStringLiteral("TOVRAMACHINE1:MILL_12"));
        // The anomaly's key is in no screen's list: its text is fetched once it shows.
        QTRY_VERIFY(FieldWorkPageProbe::error(scene.page) != QStringLiteral("field_work_anomaly_no_heartbeat"));
        QCOMPARE(FieldWorkPageProbe::error(scene.page), appText("field_work_anomaly_no_heartbeat"));
        QVERIFY(FieldWorkPageProbe::promptShown(scene.page));
        scene.shoot(QStringLiteral("field_work_stand_in_mill_12_anomaly.png"));
        scene.button("rescanMachine")->click();
        scene.scan(QStringLiteral("TOVRAMACHINE1:LATHE_5_2_2"));
        // No rescan in between: the machine from the first scan has to stay in place for this
        // second code, and the pair LATHE_5_2_2 with JC20261105-033 yields the blocked reason
        // scan_correct_machine.
        scene.scan(QStringLiteral("JC20261105-033"));
        // Compares whole optionals, so a missing reason fails as well as a different one.
        QCOMPARE(FieldWorkPageProbe::resolve(scene.page)->productionBlockedReason,
                 std::optional<QString>(QStringLiteral("scan_correct_machine")));
        scene.shoot(QStringLiteral("field_work_stand_in_scan_correct_machine.png"));
    }
};

TOVRA_TEST(FieldWorkStandInTest)
#include "field_work_stand_in_test.moc"
