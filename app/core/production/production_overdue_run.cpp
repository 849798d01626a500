/*
 * Turns the server's reply on overdue runs into plain structs. The reply's reader first insists
 * that the run list, if present, is a list, then hands each of its objects to the reader of a
 * single run, and last takes the two counts. A list of the wrong type throws before any field is
 * read, so no half-filled result comes out.
 */
#include "core/production/production_overdue_run.h"

namespace {

// A first key that yields a text, even an empty one, wins; the second is read only when the first
// yields none.
QString firstText(const Json& json, const char* first, const char* second)
{
    if (auto text = jsonTextOpt(json, first)) {
        return *text;
    }
    return jsonText(json, second);
}

} // namespace

ProductionOverdueRun ProductionOverdueRun::fromJson(const Json& json)
{
    jsonRequireListsOrAbsent(json, {"reached_stages"}, "overdue run");

    ProductionOverdueRun run;
    const Json& runId = jsonMember(json, "run_id");
    // Only a null `run_id` falls back to `id`; one that is present but unreadable does not.
    run.runId = runId.is_null() ? jsonInt(json, "id") : jsonInt(runId);
    run.machineLabel = jsonText(json, "machine_label");
    run.machineNo = firstText(json, "machine_no", "machine_code");
    run.controlNo = jsonText(json, "control_no");
    run.drawingNo = jsonText(json, "drawing_no");
    run.processName = firstText(json, "process_name", "current_process");
    run.stageNo = jsonInt(json, "stage_no");
    run.expectedEndAt = jsonText(json, "expected_end_at");
    run.reminderStage = jsonText(json, "reminder_stage");
    run.minutesAfterExpected = jsonInt(json, "minutes_after_expected");
    const Json& reached = jsonMember(json, "reached_stages");
    if (reached.is_array()) {
        for (const Json& stage : reached) {
            if (const QString text = jsonText(stage); !text.isEmpty()) {
                run.reachedStages << text;
            }
        }
    }
    return run;
}

ProductionOverdueActiveResult ProductionOverdueActiveResult::fromJson(const Json& json)
{
    jsonRequireListsOrAbsent(json, {"runs"}, "overdue runs");

    ProductionOverdueActiveResult result;
    for (const Json& run : jsonObjectList(json, "runs")) {
        result.runs.push_back(ProductionOverdueRun::fromJson(run));
    }
    // Each count falls back on its own: two runs with only an `overdue_count` of 5 give 2
    // incomplete and 5 overdue.
    const auto count = static_cast<long long>(result.runs.size());
    result.incompleteCount = jsonInt(json, "incomplete_count", count);
    result.overdueCount = jsonInt(json, "overdue_count", count);
    return result;
}
