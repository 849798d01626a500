#pragma once

#include "core/production/production_overdue_diag_snapshot.h"
#include "core/production/production_overdue_monitor.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One line of the reminder diagnostics: a caption key and its value.
struct ReminderDiagRow {
    QString captionKey;
    QString value;
};

// The diagnostics screen's own keys, all beginning "admin_reminder_diag".
const QStringList& reminderDiagTextKeys();

// "-" for none, else the time on Taiwan's clock, as the server's times, as "yyyy-MM-dd HH:mm:ss".
QString reminderDiagTime(const std::optional<QDateTime>& at);

// The screen's own user: its role and whether it may receive reminders.
struct ReminderDiagUser {
    QString role;
    bool mayReceiveReminders = false;
};

// The session section from the gate the home screen stored. `monitorStarted`: a live monitor
// runs and is started.
std::vector<ReminderDiagRow> reminderDiagSessionRows(const ProductionOverdueGateInfo& gate, bool monitorStarted,
                                                     const ReminderDiagUser& user, bool navigatorAvailable);
// The test section: the last press, result and failure reason.
std::vector<ReminderDiagRow> reminderDiagTestRows(const std::optional<QDateTime>& pressedAt, std::optional<bool> result,
                                                  const QString& failReason);
// The environment section; `now` is shown on Taiwan's clock.
std::vector<ReminderDiagRow> reminderDiagEnvironmentRows(const QDateTime& now);
// The live monitor's 23 rows.
std::vector<ReminderDiagRow> reminderDiagMonitorRows(const ProductionOverdueDiagSnapshot& snapshot);
