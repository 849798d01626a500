/*
 * Checks which home modules, shortcuts and admin sections a session may open. Each test builds a
 * Session from a role and a list of permissions and passes it to the access functions, which
 * decide from those values. The exact role "admin" opens what is asked for without any permission;
 * other roles need a matching key, and that key is not always the module's own. The tests also fix
 * the order of the module table, since the visible modules are returned in it.
 */
#include "core/modules/home_modules.h"
#include "support/test_registry.h"

#include <QTest>

class HomeModulesTest : public QObject {
    Q_OBJECT

private:
    static Session sessionOf(const QStringList& permissions, const QString& role)
    {
        Session session;
        session.permissions = permissions;
        session.role = role;
        return session;
    }

    // Keeps the order of the rows, so comparing with a list checks both visibility and table
    // order.
    static QStringList keysOf(const std::vector<HomeModuleSpec>& rows)
    {
        QStringList keys;
        for (const HomeModuleSpec& row : rows) {
            keys << row.keyText();
        }
        return keys;
    }

private slots:
    void tableOrderAndAreas()
    {
        // An admin without any permission passes every test, so the lists below show each area in
        // full.
        const Session admin = sessionOf({}, QStringLiteral("admin"));
        QCOMPARE(keysOf(visibleHomeModules(AppModuleArea::area1, admin)),
                 (QStringList{"module_erp", "module_packaging"}));
        QCOMPARE(keysOf(visibleHomeModules(AppModuleArea::area2, admin)),
                 (QStringList{"module_setup", "module_production", "module_machine_fault", "module_war_room",
                              "module_exception", "production_abnormal_history", "module_stats"}));
        QCOMPARE(keysOf(visibleHomeModules(AppModuleArea::sharedManagement, admin)), (QStringList{"module_admin"}));
        // Index 5 follows from the table order: two modules of area 1, then setup, production and
        // machine fault at 2 to 4. A row inserted before it moves the war room and breaks both
        // checks.
        QCOMPARE(kHomeModules[5].descKey(), QStringLiteral("module_war_room_desc"));
        QVERIFY(kHomeModules[5].wide);
        // The name includes the enum type, so the whole text has to be kept, not just the part
        // after the dot.
        QCOMPARE(appModuleAreaName(AppModuleArea::sharedManagement), QStringLiteral("AppModuleArea.sharedManagement"));
    }

    void abnormalHistoryIsTestedByItsViewPermission_data()
    {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("visible");
        QTest::newRow("view permission") << "production_abnormal_view" << true;
        // The module's own key opens nothing. Visibility hangs on production_abnormal_view, unlike
        // modules tested by their own key.
        QTest::newRow("own key") << "production_abnormal_history" << false;
    }

    void abnormalHistoryIsTestedByItsViewPermission()
    {
        QFETCH(QString, permission);
        QFETCH(bool, visible);
        // The role "office" gives no rights by itself, so the result depends on the one permission
        // in the row.
        const QStringList keys =
            keysOf(visibleHomeModules(AppModuleArea::area2, sessionOf({permission}, QStringLiteral("office"))));
        QCOMPARE(keys.contains(QStringLiteral("production_abnormal_history")), visible);
    }

    void shortcutTests_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QList<bool>>("expected"); // field work, job QR, area 1, outsourcing orders
        QTest::newRow("admin") << QStringList() << "admin" << QList<bool>{true, true, true, true};
        // The role is neither trimmed nor put in lower case before the comparison, so " admin" and
        // "ADMIN" have no special rights.
        QTest::newRow("padded admin") << QStringList() << " admin" << QList<bool>{false, false, false, false};
        QTest::newRow("upper-case admin") << QStringList() << "ADMIN" << QList<bool>{false, false, false, false};
        QTest::newRow("field work") << QStringList{"field_work"} << "worker" << QList<bool>{true, false, false, false};
        QTest::newRow("job QR") << QStringList{"job_qr_work"} << "worker" << QList<bool>{false, true, false, false};
        // Outsourced work opens area 1 but not the outsourcing orders; those need outsource_order,
        // which in turn does not open area 1.
        QTest::newRow("outsourced work") << QStringList{"outsource_work"} << "office"
                                         << QList<bool>{false, false, true, false};
        QTest::newRow("outsourcing orders")
            << QStringList{"outsource_order"} << "office" << QList<bool>{false, false, false, true};
    }

    void shortcutTests()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(QList<bool>, expected);
        const Session session = sessionOf(permissions, role);
        // The four results have to stay in the order of the "expected" column, as the lists are
        // compared position by position.
        const QList<bool> actual{hasFieldWorkAccess(session), hasJobQrWorkAccess(session), hasArea1WorkAccess(session),
                                 hasOutsourceOrderAccess(session)};
        QCOMPARE(actual, expected);
    }

    void adminSections_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("admin role") << "admin_machines" << QStringList() << "admin" << true;
        // The permission module_admin opens a section without its own key, just as the admin role
        // does.
        QTest::newRow("module_admin opens all") << "admin_machines" << QStringList{"module_admin"} << "office" << true;
        QTest::newRow("own key") << "admin_machines" << QStringList{"admin_machines"} << "office" << true;
        // Some sections accept a second key: manage_ng_options opens admin_ng_reasons here, but
        // the next row shows that it opens no other section such as admin_machines.
        QTest::newRow("ng options") << "admin_ng_reasons" << QStringList{"manage_ng_options"} << "office" << true;
        QTest::newRow("ng options elsewhere")
            << "admin_machines" << QStringList{"manage_ng_options"} << "office" << false;
        QTest::newRow("employees") << "admin_employees" << QStringList{"manage_employees"} << "office" << true;
        QTest::newRow("permissions") << "admin_permissions" << QStringList{"manage_permissions"} << "office" << true;
        // Employees and permissions each have their own manage key, and one does not open the
        // section of the other.
        QTest::newRow("crossed") << "admin_permissions" << QStringList{"manage_employees"} << "office" << false;
        QTest::newRow("padded admin") << "admin_machines" << QStringList() << " admin" << false;
    }

    void adminSections()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        QCOMPARE(hasAdminSection(section, sessionOf(permissions, role)), allowed);
    }
};

TOVRA_TEST(HomeModulesTest)
#include "home_modules_test.moc"
