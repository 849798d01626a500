#pragma once

#include <QString>

// The stages of an overdue reminder, as the monitor raises them and the texts name them.
inline const QString kReminderDue = QStringLiteral("due");
inline const QString kReminderDelay10 = QStringLiteral("delay10");
inline const QString kReminderOverdue20 = QStringLiteral("overdue20");
