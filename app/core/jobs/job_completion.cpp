/*
 * Decides from two fields of a list entry whether a work order counts as finished, by comparing
 * whole texts.
 */
#include "core/jobs/job_completion.h"

#include "core/l10n/app_text.h"

// The completed words are looked for in the status alone: a current process named "完成" does not
// finish the order.
bool jobStatusLooksCompleted(const Json& currentProcess, const Json& status)
{
    const QString process = jsonText(currentProcess).trimmed();
    const QString state = jsonText(status).trimmed();
    const QString forceClosed = QStringLiteral("FORCE_CLOSED");
    const QString forceClosedText = appText("force_closed_status");
    const QString completedText = appText("status_completed");
    return process == forceClosed || state == forceClosed || state == forceClosedText || process == forceClosedText
        || state == QStringLiteral("已完成") || state == QStringLiteral("完成")
        || (!completedText.isEmpty() && state == completedText);
}
