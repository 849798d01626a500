/*
 * Runs a real overdue monitor for the session until its dialog shows over the navigator, then
 * reads the dialog's texts and dismisses it. The reminder screen is installed before the monitor
 * starts and taken out only after the monitor is destroyed.
 */
#include "support_ui/shown_reminder.h"

#include "core/production/overdue_reminder_screen.h"
#include "core/production/production_overdue_monitor.h"
#include "support_ui/shown_texts.h"
#include "ui/production/navigator_reminder_screen.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>

#include <memory>

QStringList shownTextsOfTheReminder(Navigator& navigator, const Session& session)
{
    OverdueReminderScreen::install(std::make_unique<NavigatorReminderScreen>());
    QStringList texts;
    {
        // A user of its own: no snooze of another test holds its runs back.
        ProductionOverdueMonitor monitor(session.language, {}, session.cookie,
                                         QStringLiteral("shown-texts-") + session.employeeCode);
        monitor.start();
        // When no dialog comes, the wait lasts its full 20 seconds and the returned list stays
        // empty.
        QDialog* dialog = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                dialog = navigator.findChild<QDialog*>(QStringLiteral("productionReminderDialog"));
                return dialog && dialog->isVisible();
            },
            20000);
        if (dialog && dialog->isVisible()) {
            texts = shownTextsOf(dialog);
            if (auto* dismiss = dialog->findChild<QAbstractButton*>(QStringLiteral("reminderDismissButton"))) {
                dismiss->click();
            }
        }
        // Stopped and destroyed within this scope, so no monitor is left when the screen is
        // uninstalled below.
        monitor.stop();
    }
    OverdueReminderScreen::install(nullptr);
    return texts;
}
