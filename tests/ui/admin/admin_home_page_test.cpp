/*
 * Opens the admin home for sessions of different roles and permissions and checks which entries it
 * shows, how they are laid out and which screens they open. HomeScene pushes the page on a
 * navigator and waits until the menu has settled, so a test can read or click the buttons straight
 * away. Buttons are known by short ids taken from their object names, and the data tables use the
 * same ids.
 */
#include "support/test_registry.h"
#include "support_ui/page_scene.h"
#include "ui/admin/admin_home_page.h"
#include "ui/exception/exception_options_page.h"
#include "ui/main/home_openers.h"
#include "ui/toolkit/tile_grid_layout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

Session sessionOf(const QString& role, const QStringList& permissions)
{
    Session session;
    session.role = role;
    session.permissions = permissions;
    session.cookie = QStringLiteral("PHPSESSID=adm");
    return session;
}

struct HomeScene : PageScene {
    AdminHomePage* page = nullptr;

    explicit HomeScene(const Session& session)
    {
        page = new AdminHomePage(session);
        navigator.pushDetached(page, QStringLiteral("admin_home"));
        // The menu is settled when either a button or the text for missing permission shows.
        // Waiting for buttons alone would time out for a session that may open nothing.
        QTRY_VERIFY(page->findChild<QLabel*>(QStringLiteral("noPermissionText"))->isVisibleTo(page)
                    || !buttons().isEmpty());
    }
    // The ids of the buttons shown, in layout order.
    QStringList buttons() const
    {
        QStringList ids;
        // The cast is unchecked: the menu's layout has to stay a TileGridLayout, here and in the
        // column test.
        auto* layout =
            static_cast<TileGridLayout*>(page->findChild<QWidget*>(QStringLiteral("adminHomeMenu"))->layout());
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* button = layout->itemAt(i)->widget();
            if (button && button->isVisibleTo(page)) {
                // "peopleButton" gives "people": the six letters of the suffix are cut off, so
                // shown buttons of the menu need names ending that way.
                ids << button->objectName().chopped(int(qstrlen("Button")));
            }
        }
        return ids;
    }
    QPushButton* button(const char* id) const
    {
        // Puts the suffix back that buttons() cuts off; null when the page has no button of that
        // id.
        return page->findChild<QPushButton*>(QLatin1String(id) + QStringLiteral("Button"));
    }
};

} // namespace

class AdminHomePageTest : public QObject {
    Q_OBJECT
private slots:
    void entriesFollowRoleAndKeys_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{"people",    "permissions", "language", "machines",     "machine_qr",
                              "occupancy", "ng",          "info",     "reminder_diag"};
        // The module_admin key opens the same entries as the admin role except occupancy, which
        // needs its own key or the role.
        QStringList allButOccupancy = all;
        allButOccupancy.removeAll(QStringLiteral("occupancy"));
        QTest::newRow("admin") << "admin" << QStringList{} << all;
        QTest::newRow("module_admin") << "office" << QStringList{"module_admin"} << allButOccupancy;
        QTest::newRow("occupancy only") << "office" << QStringList{"machine_occupancy_manage"}
                                        << QStringList{"occupancy"};
        // One key can open two entries: the machine list and the QR codes go together, as do
        // system information and reminder diagnostics below.
        QTest::newRow("machines") << "office" << QStringList{"admin_machines"} << QStringList{"machines", "machine_qr"};
        QTest::newRow("system info") << "office" << QStringList{"admin_system_info"}
                                     << QStringList{"info", "reminder_diag"};
        QTest::newRow("legacy NG key") << "worker" << QStringList{"manage_ng_options"} << QStringList{"ng"};
        QTest::newRow("legacy people keys") << "worker" << QStringList{"manage_employees", "manage_permissions"}
                                            << QStringList{"people", "permissions"};
        // The role has a trailing space and must not pass for "admin"; the key belongs to no entry
        // here, so the menu stays empty.
        QTest::newRow("none") << "admin " << QStringList{"module_erp"} << QStringList{};
    }
    void entriesFollowRoleAndKeys()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, shown);
        HomeScene scene(sessionOf(role, permissions));
        // The order is compared too, so moving an entry in the menu means changing the list in the
        // data function.
        QCOMPARE(scene.buttons(), shown);
        QCOMPARE(scene.page->findChild<QLabel*>(QStringLiteral("noPermissionText"))->isVisibleTo(scene.page),
                 shown.isEmpty());
    }

    void columnsFollowTheContentWidth()
    {
        HomeScene scene(sessionOf(QStringLiteral("admin"), {}));
        auto* layout =
            static_cast<TileGridLayout*>(scene.page->findChild<QWidget*>(QStringLiteral("adminHomeMenu"))->layout());
        // Both sides of each step are tried: three columns start at 1100 and two at 600, with one
        // column below that.
        QCOMPARE(layout->columnsFor(1100), 3);
        QCOMPARE(layout->columnsFor(1099), 2);
        QCOMPARE(layout->columnsFor(600), 2);
        QCOMPARE(layout->columnsFor(599), 1);
        QCOMPARE(scene.button("people")->height(), 56);
        // In a window 560 wide the buttons shrink from 56 to 48. The new size is laid out through
        // the event loop, hence the retrying comparison.
        scene.navigator.resize(560, 800);
        QTRY_COMPARE(scene.button("people")->height(), 48);
    }

    void ngReasonsOpenWithTheHomeAsBackTarget()
    {
        HomeScene scene(sessionOf(QStringLiteral("admin"), {}));
        scene.button("ng")->click();
        QTRY_VERIFY(qobject_cast<ExceptionOptionsPage*>(scene.navigator.topPage()));
        // The home stays on the stack beneath the new page, so going back leads to it.
        QCOMPARE(scene.navigator.depth(), 3);
        // The options page is pushed without a name, unlike the home, which goes by "admin_home".
        QVERIFY(scene.navigator.topName().isEmpty());
    }

    void everySectionOpensItsScreen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("page");
        QTest::newRow("machines") << "machines"
                                  << "adminMachinesPage";
        QTest::newRow("machine QR") << "machine_qr"
                                    << "adminMachineQrPage";
        QTest::newRow("occupancy") << "occupancy"
                                   << "adminOccupancyClearPage";
        QTest::newRow("information") << "info"
                                     << "adminInfoPage";
        QTest::newRow("reminder diagnostics") << "reminder_diag"
                                              << "adminReminderDiagPage";
    }
    void everySectionOpensItsScreen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, page);
        HomeScene scene(sessionOf(QStringLiteral("admin"), {}));
        scene.button(qPrintable(entry))->click();
        QTRY_COMPARE(scene.navigator.depth(), 3);
        QCOMPARE(scene.navigator.topPage()->objectName(), page);
        // A section that opens properly leaves no message behind.
        QCOMPARE(scene.snacks.all(), QStringList());
    }

    void theHomeCardOpensIt()
    {
        PageScene scene;
        // Starts from the card's key rather than building the page directly, so the link from card
        // to page and the name it is pushed under are covered.
        openHomeFirstScreen(QStringLiteral("module_admin"), sessionOf(QStringLiteral("admin"), {}), &scene.navigator);
        QVERIFY(qobject_cast<AdminHomePage*>(scene.navigator.topPage()));
        QCOMPARE(scene.navigator.topName(), QStringLiteral("admin_home"));
    }
};

TOVRA_TEST(AdminHomePageTest)
#include "admin_home_page_test.moc"
