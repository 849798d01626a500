/*
 * Connects the overdue reminders' screen interface to the application's navigator and lifecycle
 * object. The navigator is looked up anew on each call and not stored, so the methods keep no
 * state between them. Lifecycle changes are passed on as plain words.
 */
#include "ui/production/navigator_reminder_screen.h"

#include "ui/production/production_reminder_dialog.h"
#include "ui/toolkit/app_lifecycle.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/next_frame.h"

namespace {

QString lifecycleName(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::Resumed:
        return QStringLiteral("resumed");
    case AppLifecycleState::Inactive:
        return QStringLiteral("inactive");
    case AppLifecycleState::Hidden:
        return QStringLiteral("hidden");
    case AppLifecycleState::Paused:
        return QStringLiteral("paused");
    // Detached shares the final return, which also answers for a value outside the enum, so the
    // function has a result on every path.
    case AppLifecycleState::Detached:
        break;
    }
    return QStringLiteral("detached");
}

} // namespace

bool NavigatorReminderScreen::navigatorAvailable() const
{
    const Navigator* navigator = appNavigator();
    return navigator && navigator->isVisible();
}

QCoro::Task<void> NavigatorReminderScreen::afterNextFrame()
{
    // The leading colons reach the toolkit's free function; the bare name would find this method,
    // which takes no argument.
    co_await ::afterNextFrame(appNavigator());
}

QCoro::Task<bool> NavigatorReminderScreen::showReminder(std::vector<ProductionOverdueRun> runs, QStringList stages,
                                                        std::function<void()> onOpenProduction)
{
    co_return co_await showProductionReminderDialog(appNavigator(), std::move(runs), std::move(stages),
                                                    std::move(onOpenProduction));
}

QMetaObject::Connection NavigatorReminderScreen::observeLifecycle(QObject* context,
                                                                  std::function<void(const QString& state)> onState)
{
    // The connection ends with context, and the callback lives inside it until then.
    return QObject::connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, context,
                            [onState = std::move(onState)](AppLifecycleState state) { onState(lifecycleName(state)); });
}
