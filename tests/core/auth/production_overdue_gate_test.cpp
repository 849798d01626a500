/*
 * Decides from a session whether overdue production reminders may run, and if not, why. The tests
 * build small sessions, pass them with an event name to the gate and read the flags and the reason
 * from the result. A reason is given just when the session cannot be used. The last test covers
 * the key that identifies a user, which falls back from code to name.
 */
#include "core/auth/production_overdue_gate.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Sets only the four fields the gate tests vary. The rest keep their defaults; the test for the
// user key adds the employee code itself.
Session sessionOf(const QString& name, const QString& role, const QStringList& permissions, const QString& cookie)
{
    Session session;
    session.name = name;
    session.role = role;
    session.permissions = permissions;
    session.cookie = cookie;
    return session;
}

} // namespace

class ProductionOverdueGateTest : public QObject {
    Q_OBJECT

private slots:
    void reminderRight_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("receives");
        // The role is trimmed before it is compared, and an admin needs no permission key. This is
        // more lenient than the check for managing permissions, where a trailing blank counts.
        QTest::newRow("padded admin passes") << QStringList() << " admin " << true;
        // For another role the reminder permission alone is enough; module_production in the next
        // row does not stand in for it.
        QTest::newRow("permission") << QStringList{"production_overdue_reminder"} << "worker" << true;
        QTest::newRow("neither") << QStringList{"module_production"} << "worker" << false;
    }

    void reminderRight()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(bool, receives);
        QCOMPARE(canReceiveProductionOverdueReminders(sessionOf(QStringLiteral("A"), role, permissions, QString())),
                 receives);
    }

    void sessionUsable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<bool>("usable");
        QTest::newRow("name and cookie") << "王"
                                         << "SID=1" << true;
        // A cookie or name made of blanks counts as missing, so one blank field is enough to make
        // the session unusable.
        QTest::newRow("blank cookie") << "王"
                                      << "  " << false;
        QTest::newRow("blank name") << " "
                                    << "SID=1" << false;
    }

    void sessionUsable()
    {
        QFETCH(QString, name);
        QFETCH(QString, cookie);
        QFETCH(bool, usable);
        // The role is admin in each row, so the right to reminders is given and a refusal can only
        // stem from the name or the cookie.
        const ProductionOverdueGate gate = productionOverdueGate(sessionOf(name, QStringLiteral("admin"), {}, cookie),
                                                                 QStringLiteral("login_success"));
        QCOMPARE(gate.sessionUsable, usable);
        QCOMPARE(gate.notStartedReason.isEmpty(), usable);
    }

    void nobodySignedInIsNotLoggedIn()
    {
        // The event is recorded even when there is no session, so the diagnosis can still tell
        // what asked last.
        const ProductionOverdueGate gate = productionOverdueGate(std::nullopt, QStringLiteral("admin_diag_open"));
        QCOMPARE(gate.notStartedReason, QStringLiteral("not_logged_in"));
        QCOMPARE(gate.lastEnsureEvent, QStringLiteral("admin_diag_open"));
        QVERIFY(!gate.loggedIn && !gate.permissionsReady && !gate.hasReminderPermission);
        QVERIFY(!gate.cookiePresent && !gate.sessionUsable);
        // Qt's comparison treats null and empty strings as equal, so this accepts either.
        QCOMPARE(gate.identity, QString());
        QCOMPARE(gate.role, QString());
    }

    void userKeyIsTheCodeElseTheName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("code") << " W7 "
                              << "W7";
        // The blank code falls through to the name, which is trimmed as well: the session below
        // holds it with a blank on each side.
        QTest::newRow("blank code") << "  "
                                    << "王小明";
    }

    void userKeyIsTheCodeElseTheName()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        Session session = sessionOf(QStringLiteral(" 王小明 "), QStringLiteral("admin"), {}, QString());
        // The code is set after the session is built, as sessionOf has no parameter for it.
        session.employeeCode = code;
        QCOMPARE(productionOverdueUserKey(session), key);
    }
};

TOVRA_TEST(ProductionOverdueGateTest)
#include "production_overdue_gate_test.moc"
