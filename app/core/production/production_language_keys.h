#pragma once

#include <QStringList>

// The texts the production home, job and run screens, the overdue monitor and the reminder
// dialog load, in this order, followed by the machine names.
extern const QStringList kProductionLanguageKeys;
extern const QStringList kProductionReminderLanguageKeys;

// The two lists in that order, followed by the machine names: what the production screens, the
// overdue monitor and the reminder dialog load.
const QStringList& productionTextKeys();

// The lines of an abnormal pause (its status, reason, start, paused time and reporter), shown by
// the run screens and by field work.
const QStringList& productionAbnormalPauseTextKeys();
// The label of every abnormal reason, in the order the reasons are offered.
const QStringList& productionAbnormalReasonLabelKeys();
