#pragma once

#include "core/base/seam.h"
#include "core/production/production_overdue_run.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

// Where the overdue monitor shows its reminders and learns that the application went to the
// background: the application's navigator and lifecycle, behind a seam so that the monitor needs
// no widgets and tests can close the navigator. Without the UI installed there is no screen.
class OverdueReminderScreen : public Seam<OverdueReminderScreen> {
public:
    virtual ~OverdueReminderScreen() = default;

    // Whether the navigator has a place for a dialog now.
    virtual bool navigatorAvailable() const = 0;
    // Completes one event-loop turn after the next drawn frame.
    virtual QCoro::Task<void> afterNextFrame() = 0;
    // Shows the reminder dialog over the navigator; true once it was shown and closed.
    virtual QCoro::Task<bool> showReminder(std::vector<ProductionOverdueRun> runs, QStringList stages,
                                           std::function<void()> onOpenProduction) = 0;
    // Calls `onState` with "resumed", "inactive", "hidden", "paused" or "detached" at each change,
    // while `context` lives or until the connection is cut.
    virtual QMetaObject::Connection observeLifecycle(QObject* context,
                                                     std::function<void(const QString& state)> onState) = 0;
};

template <>
std::unique_ptr<OverdueReminderScreen> Seam<OverdueReminderScreen>::createDefault();
