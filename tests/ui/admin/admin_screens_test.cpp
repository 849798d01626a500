/*
 * Opens administration pages against a seeded test server, saves a picture of each for a person to
 * judge, and checks a few seeded counts along the way. Both tests build one AdminStandIn, which
 * registers a session on the server and keeps the matching cookie in the Session handed to the
 * pages. Its show() then pushes a page on the scene's navigator, waits for a named child that
 * marks the page as ready, and grabs the window. Later pages go on top of earlier ones, so a check
 * through topPage() has to come before the next show().
 */
#include "core/admin/employee_qr_label_printer.h"
#include "support/test_registry.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/admin/admin_home_page.h"
#include "ui/admin/admin_info_page.h"
#include "ui/admin/admin_language_page.h"
#include "ui/admin/admin_machine_qr_page.h"
#include "ui/admin/admin_machines_page.h"
#include "ui/admin/admin_occupancy_clear_page.h"
#include "ui/admin/admin_reminder_diag_page.h"
#include "ui/admin/employee_edit_page.h"
#include "ui/admin/employee_permissions_page.h"
#include "ui/admin/employees_page.h"

#include <QDialog>
#include <QPushButton>

namespace {

// The stand-in's administration screens as A001 sees them, drawn for a person to look at.
struct AdminStandIn : StandInScene {
    Session session;

    AdminStandIn()
        : StandInScene(QSize(1280, 900))
    {
        // The session map belongs to state guarded by this mutex, so the entry is made under the
        // lock, which is held until the constructor ends.
        std::lock_guard lock(standIn.state().mutex);
        standIn.state().sessions["shots"] = "A001";
        session.role = QStringLiteral("admin");
        // The part after "PHPSESSID=" has to equal the key entered in the sessions map above, or
        // the requests would not count as coming from A001.
        session.cookie = QStringLiteral("PHPSESSID=shots");
    }

    // A QVERIFY that fails in here returns from show() and not from the calling test: the failure
    // is recorded, no picture is saved, and the caller carries on with its next line.
    void show(QWidget* page, const char* readyChild, const QString& fileName)
    {
        navigator.pushDetached(page);
        QVERIFY(QTest::qWaitFor([page, readyChild] { return !shownNamed(page, QLatin1String(readyChild)).isEmpty(); },
                                5000));
        // Lets pending layout and paint events run, so that the picture does not catch a
        // half-arranged page.
        QCoreApplication::processEvents();
        saveScreenshot(navigator, fileName);
    }
};

} // namespace

class AdminScreensTest : public QObject {
    Q_OBJECT
private slots:
    void seededScreens()
    {
        AdminStandIn scene;
        scene.show(new AdminHomePage(scene.session), "peopleButton", "admin_home_1280x900.png");
        scene.show(new EmployeesPage(scene.session, QStringLiteral("admin_people"), false), "employeeCard",
                   "admin_people_1280x900.png");
        QTRY_COMPARE(shownNamed(scene.navigator.topPage(), QStringLiteral("employeeRoleSectionHeader")).size(), 5);
        scene.show(new EmployeesPage(scene.session, QStringLiteral("admin_permissions"), true), "employeeCard",
                   "admin_permissions_list_1280x900.png");
        scene.show(new AdminLanguagePage(scene.session), "employeeLanguageRow", "admin_language_1280x900.png");
        // The last argument is the account's id and selects a seeded state: 4 has a login QR, 3 a
        // revoked one, 8 is deleted, and 0 opens the empty form for a new account. The awaited
        // button is one that goes with that state.
        scene.show(new EmployeeEditPage(scene.session, 4), "view_login_qrButton",
                   "employee_edit_qr_created_1280x900.png");
        scene.show(new EmployeeEditPage(scene.session, 3), "regenerate_login_qrButton",
                   "employee_edit_qr_revoked_1280x900.png");
        scene.show(new EmployeeEditPage(scene.session, 8), "activate_employeeButton",
                   "employee_edit_deleted_1280x900.png");
        scene.show(new EmployeeEditPage(scene.session, 0), "saveButton", "employee_create_1280x900.png");
        scene.show(new EmployeePermissionsPage(scene.session, 6), "permissionTree",
                   "employee_permissions_1280x900.png");

        // Account 1 is the session's own, which is why the awaited child is the notice that it
        // cannot be deactivated. The pointer is kept because the QR dialog is opened from this
        // page afterwards.
        auto* self = new EmployeeEditPage(scene.session, 1);
        scene.show(self, "cannotDeactivateSelf", "employee_edit_self_1280x900.png");
        self->findChild<QPushButton*>(QStringLiteral("view_login_qrButton"))->click();
        QDialog* dialog = visibleDialog(self, "employeeQrDialog");
        QVERIFY(dialog);
        QCoreApplication::processEvents();
        saveScreenshot(*dialog, QStringLiteral("employee_login_qr_dialog.png"));
        dialog->reject();
    }

    void seededMachineAndStatusScreens()
    {
        AdminStandIn scene;
        scene.show(new AdminMachinesPage(scene.session), "machineCard", "admin_machines_1280x900.png");
        // The 22 catalog machines, LATHE_08 and LATHE_09 at work since they were added, and the
        // screens' other cases.
        // Counted as built: the feed hides the cards far from the view.
        QTRY_COMPARE(scene.navigator.topPage()->findChildren<QWidget*>(QStringLiteral("machineCard")).size(), 31);
        // Of the 31 cards just counted, two offer deletion.
        QCOMPARE(scene.navigator.topPage()->findChildren<QWidget*>(QStringLiteral("deleteMachineButton")).size(), 2);
        auto* qr = new AdminMachineQrPage(scene.session);
        scene.show(qr, "machineQrCard", "admin_machine_qr_1280x900.png");
        // LATHE 01 is left out.
        QTRY_COMPARE(qr->findChildren<QWidget*>(QStringLiteral("machineQrCard")).size(), 30);
        // Takes the first button among those shown, as a card far from the view may be built but
        // hidden.
        shownNamed<QPushButton>(qr, QStringLiteral("viewMachineQrButton")).first()->click();
        QDialog* dialog = visibleDialog(qr, "machineQrDialog");
        QVERIFY(dialog);
        QCoreApplication::processEvents();
        saveScreenshot(*dialog, QStringLiteral("admin_machine_qr_dialog.png"));
        dialog->reject();
        scene.show(new AdminInfoPage(scene.session), "calendarLine", "admin_info_1280x900.png");
        scene.show(new AdminOccupancyClearPage(scene.session), "occupancyCard", "admin_occupancy_1280x900.png");
        scene.show(new AdminReminderDiagPage(scene.session), "diagRow", "admin_reminder_diag_1280x900.png");
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it, at the end of this same file.
TOVRA_TEST(AdminScreensTest)
#include "admin_screens_test.moc"
