/*
 * Pins the permission keys an employee can hold: the tree they are shown in, the rules applied
 * when a stored list is loaded or saved, and the guard against giving up one's own last
 * administration right. The set keeps its keys in order, so the tests compare whole lists and not
 * just membership. Loading may add keys through aliases, saving may add one more, and the last
 * test checks separately what a signed-in user's role and keys allow.
 */
#include "core/admin/permission_set.h"
#include "core/admin/permission_tree.h"
#include "core/auth/employee_screen_rights.h"
#include "support/session_with_rights.h"
#include "support/test_registry.h"

#include <QSet>
#include <QTest>

class PermissionSetTest : public QObject {
    Q_OBJECT
private slots:
    void treeHoldsEachKeyOnce()
    {
        const QStringList keys = permissionTreeKeys();
        // The list and the set built from it both have 44 entries, which rules out duplicates. A
        // key added to the tree means changing both numbers, and a new group changes the 14 below.
        QCOMPARE(keys.size(), 44);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 44);
        int parents = 0;
        for (const PermissionSection& section : permissionTree()) {
            parents += int(section.groups.size());
        }
        QCOMPARE(parents, 14);
        // First and last key pin the two ends of the tree's order.
        QCOMPARE(keys.first(), QStringLiteral("field_work"));
        QCOMPARE(keys.last(), QStringLiteral("machine_occupancy_manage"));
        QCOMPARE(permissionTree().back().groups.back().parentHintKey, QStringLiteral("permission_feature_ops_hint"));
    }

    void loadAliases_data()
    {
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("held");
        // Without any section key, module_admin stands for all of them: six keys are appended in
        // this order.
        QTest::newRow("module_admin alone")
            << QStringList{"module_admin"}
            << QStringList{"module_admin",   "admin_employees",  "admin_permissions", "admin_language",
                           "admin_machines", "admin_ng_reasons", "admin_system_info"};
        // One section key is enough to stop that expansion, so a narrowed right is not widened
        // again on loading.
        QTest::newRow("module_admin with a section")
            << QStringList{"module_admin", "admin_machines"} << QStringList{"module_admin", "admin_machines"};
        // Old keys are kept and their newer counterparts go to the end: manage_employees brings
        // admin_employees and manage_ng_options brings admin_ng_reasons, while start_batch has
        // none.
        QTest::newRow("legacy keys stay") << QStringList{"manage_employees", "manage_ng_options", "start_batch"}
                                          << QStringList{"manage_employees", "manage_ng_options", "start_batch",
                                                         "admin_employees", "admin_ng_reasons"};
        // The old key is translated first. admin_permissions then counts as a section key, so
        // module_admin adds nothing; in the opposite order the user would gain all six sections.
        QTest::newRow("legacy before module_admin")
            << QStringList{"module_admin", "manage_permissions"}
            << QStringList{"module_admin", "manage_permissions", "admin_permissions"};
        QTest::newRow("duplicates collapse") << QStringList{"field_work", "field_work"} << QStringList{"field_work"};
    }
    void loadAliases()
    {
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, held);
        PermissionSet set(loaded);
        set.applyLoadAliases();
        QCOMPARE(set.keys(), held);
    }

    void savedListAddsTheProductionNgRightOnce()
    {
        // Holding edit_ng_quantity adds edit_production_ng at the end on saving. If it is already
        // there, it keeps its place and is not added again.
        QCOMPARE(PermissionSet({"edit_ng_quantity", "field_work"}).savedKeys(),
                 (QStringList{"edit_ng_quantity", "field_work", "edit_production_ng"}));
        QCOMPARE(PermissionSet({"edit_production_ng", "edit_ng_quantity"}).savedKeys(),
                 (QStringList{"edit_production_ng", "edit_ng_quantity"}));
    }

    void retickedKeyMovesToTheEnd()
    {
        PermissionSet set({"field_work", "module_erp"});
        // Removing and adding again does not restore the old position: field_work goes from first
        // to last.
        set.remove(QStringLiteral("field_work"));
        set.add(QStringLiteral("field_work"));
        QCOMPARE(set.savedKeys(), (QStringList{"module_erp", "field_work"}));
    }

    void theLastOwnAdministrationKeyStays()
    {
        PermissionSet set({"admin_employees", "admin_machines", "module_admin"});
        QVERIFY(!set.isLastSelfAdminKey(QStringLiteral("admin_machines"), true));
        set.remove(QStringLiteral("admin_machines"));
        // With admin_machines gone, admin_employees is the last section key and is guarded,
        // although module_admin is still in the set.
        QVERIFY(set.isLastSelfAdminKey(QStringLiteral("admin_employees"), true));
        // The guard depends on the second argument: with false the same key may go.
        QVERIFY(!set.isLastSelfAdminKey(QStringLiteral("admin_employees"), false));
        // module_admin itself is not guarded, and neither is admin_language, which the set does
        // not hold.
        QVERIFY(!set.isLastSelfAdminKey(QStringLiteral("module_admin"), true));
        QVERIFY(!set.isLastSelfAdminKey(QStringLiteral("admin_language"), true));
    }

    // module_admin opens both areas. The keys for permissions open only the first and the keys for
    // employees only the second, in their old and new spelling alike.
    void rightsOfTheSignedInUser_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("managesPermissions");
        QTest::addColumn<bool>("managesQr");
        QTest::newRow("admin") << "admin" << QStringList{} << true << true;
        // The role is compared as it stands: the trailing blank makes it a different role, and
        // with no keys nothing is allowed.
        QTest::newRow("admin with a blank") << "admin " << QStringList{} << false << false;
        QTest::newRow("module_admin") << "office" << QStringList{"module_admin"} << true << true;
        QTest::newRow("manage_permissions") << "office" << QStringList{"manage_permissions"} << true << false;
        QTest::newRow("admin_permissions") << "office" << QStringList{"admin_permissions"} << true << false;
        QTest::newRow("manage_employees") << "office" << QStringList{"manage_employees"} << false << true;
        QTest::newRow("admin_employees") << "worker" << QStringList{"admin_employees"} << false << true;
        QTest::newRow("other keys") << "office" << QStringList{"admin_machines"} << false << false;
    }
    void rightsOfTheSignedInUser()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        // QTEST compares the result with the data column named in its second argument.
        QTEST(canManagePermissions(sessionWithRights(role, permissions)), "managesPermissions");
        QTEST(canManageQr(sessionWithRights(role, permissions)), "managesQr");
    }
};

TOVRA_TEST(PermissionSetTest)
#include "permission_set_test.moc"
