#pragma once

#include "core/production/production_overdue_run.h"

#include <QStringList>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <vector>

class QWidget;

// The step of the waits for a context on screen: the n-th wait lasts (n + 1) steps.
inline constexpr std::chrono::milliseconds kReminderDialogWaitStep{40};

// The modal reminder of runs past their expected end, with one stage per run. Closed only by
// its two buttons, both of which answer true; the view button then runs `onOpenProduction`
// (never for a test). False, showing nothing, for empty or mismatched lists and for a context
// that does not come on screen within eight waits.
QCoro::Task<bool> showProductionReminderDialog(QWidget* context, std::vector<ProductionOverdueRun> runs,
                                               QStringList stages, std::function<void()> onOpenProduction = {},
                                               bool isTest = false);
// The reminder of a made-up run "TEST", due now, for the reminder diagnostics.
QCoro::Task<bool> showProductionReminderTestDialog(QWidget* context);
