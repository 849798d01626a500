#pragma once

#include "core/production/overdue_reminder_screen.h"

// The overdue reminders' screen in the application: the dialog goes over the application's
// navigator, and the lifecycle is the toolkit's. The host installs it at start.
class NavigatorReminderScreen : public OverdueReminderScreen {
public:
    bool navigatorAvailable() const override;
    QCoro::Task<void> afterNextFrame() override;
    QCoro::Task<bool> showReminder(std::vector<ProductionOverdueRun> runs, QStringList stages,
                                   std::function<void()> onOpenProduction) override;
    QMetaObject::Connection observeLifecycle(QObject* context,
                                             std::function<void(const QString& state)> onState) override;
};
