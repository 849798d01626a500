/*
 * Checks three things about abnormal production reports: how a reason code becomes a language key,
 * which roles and permissions grant the report, resume and manage rights, and the fixed order of
 * the history screens' key list. The first two are table-driven: Qt Test runs the slot once for
 * each row of the matching _data slot.
 */
#include "core/auth/production_abnormal_rights.h"
#include "core/production/production_abnormal_reasons.h"
#include "support/session_with_rights.h"
#include "support/test_registry.h"

#include <QTest>

// Reason labels, the three rights and the history screens' key list.
class ProductionAbnormalReasonsTest : public QObject {
    Q_OBJECT
private slots:
    void labelKeys_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("blanks around") << " tool_wear "
                                       << "prod_abnormal_reason_tool_wear";
        // An empty or blank code falls back to the key for "other".
        QTest::newRow("empty") << ""
                               << "prod_abnormal_reason_other";
        QTest::newRow("blanks") << "   "
                                << "prod_abnormal_reason_other";
        // An unlisted code is not turned into "other"; it gets the same prefix, so "coolant"
        // yields a key of its own.
        QTest::newRow("outside the list") << "coolant"
                                          << "prod_abnormal_reason_coolant";
    }
    void labelKeys()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QCOMPARE(productionAbnormalReasonLabelKey(code), key);
    }

    void rights_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("resume");
        QTest::addColumn<bool>("manage");
        // The role is compared exactly: another case or a leading blank grants nothing, and only
        // "admin" holds all three rights without a permission.
        QTest::newRow("Admin in another case") << QStringList{} << "Admin" << false << false << false;
        QTest::newRow("admin with blanks") << QStringList{} << " admin" << false << false << false;
        QTest::newRow("admin") << QStringList{} << "admin" << true << true << true;
        // The production module brings report and resume but not manage; the two admin permissions
        // below bring all three.
        QTest::newRow("module production") << QStringList{"module_production"} << "worker" << true << true << false;
        QTest::newRow("abnormal admin") << QStringList{"production_abnormal_admin"} << "" << true << true << true;
        QTest::newRow("module admin") << QStringList{"module_admin"} << "" << true << true << true;
        // Each single permission grants just its own right. Manage does not include report or
        // resume, and view grants none of the three.
        QTest::newRow("report only") << QStringList{"production_abnormal_report"} << "" << true << false << false;
        QTest::newRow("resume only") << QStringList{"production_abnormal_resume"} << "" << false << true << false;
        QTest::newRow("manage only") << QStringList{"production_abnormal_manage"} << "" << false << false << true;
        QTest::newRow("view only") << QStringList{"production_abnormal_view"} << "" << false << false << false;
    }
    void rights()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(bool, report);
        QFETCH(bool, resume);
        QFETCH(bool, manage);
        QCOMPARE(canReportProductionAbnormal(sessionWithRights(role, permissions)), report);
        QCOMPARE(canResumeProductionAbnormal(sessionWithRights(role, permissions)), resume);
        QCOMPARE(canManageProductionAbnormal(sessionWithRights(role, permissions)), manage);
    }

    void historyKeys()
    {
        const QStringList& keys = kProductionAbnormalHistoryLanguageKeys;
        // The count and the positions below pin the list's order, so a key inserted or moved shows
        // up here.
        QCOMPARE(keys.size(), 62);
        QCOMPARE(keys.first(), QStringLiteral("production_abnormal_history"));
        QCOMPARE(keys.at(47), QStringLiteral("dialog_cancel"));
        // mid(48, 5) covers indexes 48 to 52, directly after dialog_cancel at 47.
        QCOMPARE(keys.mid(48, 5),
                 (QStringList{"back_previous", "back_system_home", "duration_hours", "setup_minutes",
                              "prod_abnormal_reason_tool_break"}));
        QCOMPARE(keys.last(), QStringLiteral("prod_abnormal_reason_other"));
    }
};

TOVRA_TEST(ProductionAbnormalReasonsTest)
#include "production_abnormal_reasons_test.moc"
