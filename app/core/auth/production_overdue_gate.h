#pragma once

#include "core/auth/session.h"
#include "core/production/production_overdue_monitor.h"

#include <QString>

#include <optional>

// Whether a user gets overdue reminders. Unlike Session::can this test trims the role.
bool canReceiveProductionOverdueReminders(const Session& session);

// The overdue gate of a session (none: nobody signed in) at an event: the monitor runs only
// for a user with a name, the reminder right and a session cookie.
ProductionOverdueGate productionOverdueGate(const std::optional<Session>& session, const QString& event);

// The key the monitor keeps a user's snooze marks under: the employee code, else the name
// (both trimmed).
QString productionOverdueUserKey(const Session& session);
