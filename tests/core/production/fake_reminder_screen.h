#pragma once

#include "core/production/overdue_reminder_screen.h"

#include <QList>
#include <QObject>
#include <QCoroSignal>
#include <QCoroTimer>

#include <chrono>

// The reminders' screen of the monitor tests: a navigator that is open or closed, dialogs that
// are recorded and close when the test says, and a lifecycle the test drives.
class FakeReminderScreen : public QObject, public OverdueReminderScreen {
    Q_OBJECT
public:
    struct Shown {
        std::vector<ProductionOverdueRun> runs;
        QStringList stages;
        std::function<void()> onOpenProduction;
    };

    // Installs a fresh one; the seam owns it.
    static FakeReminderScreen& install()
    {
        auto screen = std::make_unique<FakeReminderScreen>();
        FakeReminderScreen& installed = *screen;
        OverdueReminderScreen::install(std::move(screen));
        return installed;
    }

    bool navigatorOpen = true;
    bool holdDialogs = false; // dialogs stay open until closeDialog()
    bool showSucceeds = true;
    QList<Shown> shown;
    int openDialogs = 0;

    bool navigatorAvailable() const override { return navigatorOpen; }

    QCoro::Task<void> afterNextFrame() override { co_await QCoro::sleepFor(std::chrono::milliseconds(1)); }

    QCoro::Task<bool> showReminder(std::vector<ProductionOverdueRun> runs, QStringList stages,
                                   std::function<void()> onOpenProduction) override
    {
        if (!showSucceeds) {
            co_return false;
        }
        shown.append({std::move(runs), std::move(stages), std::move(onOpenProduction)});
        if (holdDialogs) {
            ++openDialogs;
            co_await qCoro(this, &FakeReminderScreen::dialogClosed);
            --openDialogs;
        }
        co_return true;
    }

    QMetaObject::Connection observeLifecycle(QObject* context,
                                             std::function<void(const QString& state)> onState) override
    {
        return connect(this, &FakeReminderScreen::lifecycleChanged, context, std::move(onState));
    }

    void closeDialog() { emit dialogClosed(); }
    void setLifecycle(const QString& state) { emit lifecycleChanged(state); }

signals:
    void dialogClosed();
    void lifecycleChanged(const QString& state);
};
