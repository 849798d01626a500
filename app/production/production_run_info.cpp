/*
 * Builds a run from one JSON map. Most fields read a single key, but the completion time, the
 * starter and the operator go through firstText(), which tries a second key when the first has no
 * value.
 */
#include "production/production_run_info.h"

namespace {

// The text of the first key that holds a value; null counts as absent.
std::optional<QString> firstText(const Json& json, const char* first, const char* second)
{
    // Tests whether a value is present, not what it says: an optional holding an empty text would
    // still win over the second key.
    if (auto text = jsonTextOpt(json, first)) {
        return text;
    }
    return jsonTextOpt(json, second);
}

} // namespace

ProductionRunInfo ProductionRunInfo::fromJson(const Json& json)
{
    ProductionRunInfo run;
    run.id = jsonInt(json, "id");
    run.stageNo = jsonInt(json, "stage_no");
    run.machineNo = jsonText(json, "machine_no");
    run.machineLabel = jsonText(json, "machine_label");
    run.plannedQty = jsonInt(json, "planned_qty");
    run.processedQty = jsonInt(json, "processed_qty");
    run.goodQty = jsonInt(json, "good_qty");
    run.ngQty = jsonInt(json, "ng_qty");
    run.startAt = jsonTextOpt(json, "start_at");
    run.endAt = jsonTextOpt(json, "end_at");
    run.completedAt = firstText(json, "completed_at", "end_at");
    // Seconds and minutes are kept as sent; neither is worked out from the other.
    run.durationSeconds = jsonIntOpt(json, "duration_seconds");
    run.durationMinutes = jsonIntOpt(json, "duration_minutes");
    // The two names back each other up in opposite order. If only operator_name is sent, as "A",
    // both become "A"; if both are sent, each keeps its own; if neither is, both are empty
    // strings.
    run.startedByName = firstText(json, "started_by_name", "operator_name").value_or(QString());
    run.operatorName = firstText(json, "operator_name", "started_by_name").value_or(QString());
    run.completedByName = jsonText(json, "completed_by_name");
    run.qtyModified = jsonFlag(json, "qty_modified", FlagRule::TrueOnly);
    run.lastModifiedAt = jsonTextOpt(json, "last_modified_at");
    run.lastModifiedByName = jsonText(json, "last_modified_by_name");
    run.qtyAudits = jsonObjectList(json, "qty_audits");
    return run;
}
