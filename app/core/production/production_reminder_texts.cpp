/*
 * Chooses the words of a reminder from the run's stage, status and minutes. Each function maps its
 * input to a translation key and, where the text carries a number, fills in the minutes. Nothing
 * is stored here, so the same input gives the same key each time.
 */
#include "core/production/production_reminder_texts.h"

#include "core/l10n/app_text.h"
#include "core/production/overdue_reminder_stage.h"

#include <QRegularExpression>

namespace {

// Replaces every "{n}" in the translation; a translation without one comes back unchanged, with no
// minutes shown.
QString textWithMinutes(const char* key, long long minutes)
{
    return appText(key).replace(QStringLiteral("{n}"), QString::number(minutes));
}

} // namespace

QString productionReminderDialogTitle(const QString& stage)
{
    if (stage == kReminderDelay10) {
        return QStringLiteral("⚠ ") + appText("prod_delay_alert");
    }
    if (stage == kReminderOverdue20) {
        return QStringLiteral("⚠ ") + appText("prod_overdue_alert");
    }
    return QStringLiteral("⏱ ") + appText("prod_due_alert");
}

QString productionReminderDialogBody(const QString& stage)
{
    if (stage == kReminderDelay10) {
        return appText("prod_delay_body");
    }
    if (stage == kReminderOverdue20) {
        return appText("prod_overdue20_body");
    }
    // An empty or unknown stage gets the due body, in step with the title, so the two parts of the
    // dialog agree.
    return appText("prod_due_body");
}

QString productionReminderListLabel(const QString& stage, long long minutes)
{
    if (stage == kReminderDelay10) {
        return textWithMinutes("prod_badge_delay", minutes);
    }
    if (stage == kReminderOverdue20) {
        return textWithMinutes("prod_badge_overdue", minutes);
    }
    if (stage == kReminderDue) {
        return appText("prod_badge_due");
    }
    return {};
}

QString productionExpectedClock(const QString& text)
{
    const QString trimmed = text.trimmed();
    // ASCII digits only: a full-width digit is no clock.
    static const QRegularExpression clock(QStringLiteral("[0-9]{1,2}:[0-9]{2}"));
    // The pattern is not anchored, so the clock may stand inside a longer text: "day 2, 8:05:30"
    // gives "8:05". The digits are not checked for range, nor is the time converted.
    const QRegularExpressionMatch match = clock.match(trimmed);
    return match.hasMatch() ? match.captured() : trimmed;
}

long long productionIntFromJson(const Json& value)
{
    return jsonInt(value);
}

QString productionReminderStageFromJson(const Json& entry)
{
    return jsonText(entry, "reminder_stage");
}

bool productionTimingStateIsPaused(const QString& timingState)
{
    return timingState == QLatin1String("fault_paused") || timingState == QLatin1String("awaiting_resume")
        || timingState == QLatin1String("abnormal_paused");
}

// The order of the checks decides: completion first, then a pause, then the reminder stage. A run
// in progress at "overdue20" with 25 minutes and the timing state "fault_paused" therefore reads
// as paused by a fault, not as overdue.
QString productionReminderStatusText(long long minutesAfterExpected, const QString& stage, const QString& status,
                                     bool paused, const QString& timingState)
{
    if (status == QLatin1String("completed")) {
        return appText("prod_completed");
    }
    // Any other status ends here with the plain text, so neither a pause nor a stage shows for it.
    if (status != QLatin1String("in_progress")) {
        return appText("prod_in_progress");
    }
    // The flag or the timing state is enough. With the flag set and a timing state that names no
    // pause, the fault text below is the fallback.
    if (paused || productionTimingStateIsPaused(timingState)) {
        if (timingState == QLatin1String("awaiting_resume")) {
            return appText("prod_status_awaiting_resume");
        }
        if (timingState == QLatin1String("abnormal_paused")) {
            return appText("prod_status_abnormal_paused");
        }
        return appText("prod_status_fault_paused");
    }
    if (stage == kReminderOverdue20) {
        return textWithMinutes("prod_status_overdue", minutesAfterExpected);
    }
    if (stage == kReminderDelay10) {
        return textWithMinutes("prod_status_delay", minutesAfterExpected);
    }
    if (stage == kReminderDue) {
        // Below one minute the text carries no number: 0 gives the due text, 3 the past-expected
        // text with a 3.
        return minutesAfterExpected < 1 ? appText("prod_status_due")
                                        : textWithMinutes("prod_status_past_expected", minutesAfterExpected);
    }
    return appText("prod_in_progress");
}
