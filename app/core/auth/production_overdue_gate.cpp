/*
 * Condenses a session into the gate that decides whether the overdue monitor runs, and picks the
 * key for a user's snooze marks. An empty notStartedReason is the go signal: SessionController
 * then starts or keeps the monitor, and otherwise stops it.
 */
#include "core/auth/production_overdue_gate.h"

bool canReceiveProductionOverdueReminders(const Session& session)
{
    return session.role.trimmed() == QLatin1String("admin")
        || session.permissions.contains(QStringLiteral("production_overdue_reminder"));
}

ProductionOverdueGate productionOverdueGate(const std::optional<Session>& session, const QString& event)
{
    ProductionOverdueGate gate;
    gate.lastEnsureEvent = event;
    if (session) {
        gate.identity = session->name.trimmed();
        gate.role = session->role.trimmed();
        // A blank name counts as not logged in here, although SessionController still holds that
        // session as signed in.
        gate.loggedIn = !gate.identity.isEmpty();
        gate.hasReminderPermission = canReceiveProductionOverdueReminders(*session);
        gate.cookiePresent = !session->cookie.trimmed().isEmpty();
    }
    gate.permissionsReady = gate.loggedIn;
    gate.sessionUsable = gate.loggedIn && gate.cookiePresent;
    // The first failing test names the reason: a user with neither the right nor a cookie gets
    // no_reminder_permission.
    if (!gate.loggedIn) {
        gate.notStartedReason = QStringLiteral("not_logged_in");
    } else if (!gate.hasReminderPermission) {
        gate.notStartedReason = QStringLiteral("no_reminder_permission");
    } else if (!gate.sessionUsable) {
        gate.notStartedReason = QStringLiteral("session_cookie_empty");
    }
    return gate;
}

QString productionOverdueUserKey(const Session& session)
{
    const QString employeeCode = session.employeeCode.trimmed();
    return employeeCode.isEmpty() ? session.name.trimmed() : employeeCode;
}
