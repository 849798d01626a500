/*
 * Supplies the reminder screen for a process without UI, which refuses each reminder at once.
 */
#include "core/production/overdue_reminder_screen.h"

#include <QCoroTimer>

namespace {

// No window: reminders wait in the monitor's queue.
class NoReminderScreen : public OverdueReminderScreen {
public:
    bool navigatorAvailable() const override { return false; }

    // Even a zero timer goes through the event loop, so the caller resumes in a later turn.
    QCoro::Task<void> afterNextFrame() override { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

    QCoro::Task<bool> showReminder(std::vector<ProductionOverdueRun>, QStringList, std::function<void()>) override
    {
        co_return false;
    }

    // The default connection is not connected, and `onState` is dropped uncalled.
    QMetaObject::Connection observeLifecycle(QObject*, std::function<void(const QString&)>) override { return {}; }
};

} // namespace

template <>
std::unique_ptr<OverdueReminderScreen> Seam<OverdueReminderScreen>::createDefault()
{
    return std::make_unique<NoReminderScreen>();
}
