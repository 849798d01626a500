/*
 * Turns a job entry from the server into the texts, colour and chevron of a card, without touching
 * widgets. Search results and records lists have separate builders, as their entries carry
 * different fields; both get their tint from jobAgeCardColor.
 */
#include "ui/jobs/work_order_card_values.h"

#include "core/jobs/job_age.h"
#include "core/jobs/job_completion.h"
#include "core/l10n/app_text.h"

namespace {

const QString kForceClosed = QStringLiteral("FORCE_CLOSED");

// Puts a full-width colon between the translated label and the value; allDone keeps its default of
// false.
WorkOrderCardLine labelledLine(const char* key, const QString& value)
{
    return {appText(key) + QStringLiteral(u"：") + value};
}

} // namespace

WorkOrderCardValues searchResultCardValues(const Json& entry)
{
    const Json& process = jsonMember(entry, "current_process");
    const Json& status = jsonMember(entry, "status");
    WorkOrderCardValues values;
    values.controlNo = jsonText(entry, "control_no");
    values.title = jsonText(entry, "drawing_no");
    values.lines = {
        labelledLine("control_no", values.controlNo),
        labelledLine("quantity", jsonText(entry, "quantity") + QStringLiteral(" PCS")),
        labelledLine("current_process_label", jsonTextOpt(entry, "current_process").value_or(QStringLiteral("-"))),
        labelledLine("status_label", jsonText(status)),
        labelledLine("created_date", jsonText(entry, "created_at")),
    };
    // Completion is judged from the process and the status together, and passed on beside the
    // creation date.
    values.background = jobAgeCardColor(jsonMember(entry, "created_at"), jobStatusLooksCompleted(process, status));
    values.chevron = true;
    return values;
}

QString recordsCurrentProcessText(const Json& entry)
{
    const QString process = jsonText(entry, "current_process");
    // The marker may stand in the code or in the process text itself; either is enough, and it
    // wins over a process name.
    if (jsonText(entry, "current_process_code") == kForceClosed || process == kForceClosed) {
        return appText("force_closed_status");
    }
    return process.isEmpty() ? appText("not_started") : process;
}

WorkOrderCardValues recordsListCardValues(const Json& entry, bool completedList)
{
    const long long total = jsonIntOpt(entry, "total_processes").value_or(0);
    const long long done = jsonIntOpt(entry, "completed_processes").value_or(0);
    // At least one step is required, so missing counts, read as 0 / 0, are not done. 3 / 3 is
    // done, 2 / 3 is not.
    const bool allDone = total >= 1 && done == total;
    WorkOrderCardValues values;
    values.controlNo = jsonText(entry, "control_no");
    values.title = jsonText(entry, "drawing_no");
    values.lines = {
        labelledLine("control_no", values.controlNo),
        labelledLine("quantity", jsonTextOpt(entry, "quantity").value_or(QStringLiteral("0")) + QStringLiteral(" PCS")),
        labelledLine("process_completed", QStringLiteral("%1 / %2").arg(done).arg(total)),
    };
    if (allDone) {
        values.lines.push_back({QStringLiteral(u"✓ ") + appText("all_process_done"), true});
        const QString lastCompleted = jsonText(entry, "last_completed_at");
        // Without a completion time the line is left out rather than shown with a label alone.
        if (!lastCompleted.isEmpty()) {
            values.lines.push_back({appText("completed_time") + lastCompleted});
        }
    } else {
        values.lines.push_back({appText("current_process") + recordsCurrentProcessText(entry)});
    }
    // The completed list is white whatever the counts say, even at 0 / 0.
    const bool white = completedList || allDone || jsonText(entry, "current_process_code") == kForceClosed;
    values.background = jobAgeCardColor(jsonMember(entry, "created_at"), white);
    return values;
}
