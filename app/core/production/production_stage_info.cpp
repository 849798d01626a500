/*
 * Builds one production stage from the server's JSON, nesting the run parser for the active run
 * and for each completed run. The stage keeps its own quantities, machine and names as the payload
 * states them; nothing is summed or copied up from its runs.
 */
#include "core/production/production_stage_info.h"

ProductionStageInfo ProductionStageInfo::fromJson(const Json& json)
{
    jsonRequireListsOrAbsent(json, {"completed_runs"}, "production stage");

    ProductionStageInfo stage;
    stage.stageNo = jsonInt(json, "stage_no");
    stage.setupStatus = jsonText(json, "setup_status");
    stage.setupCompleted = jsonFlag(json, "setup_completed", FlagRule::TrueOnly);
    stage.productionStatus = jsonText(json, "production_status");
    stage.machineNo = jsonText(json, "machine_no");
    stage.machineLabel = jsonText(json, "machine_label");
    stage.processedQty = jsonInt(json, "processed_qty");
    stage.goodQty = jsonInt(json, "good_qty");
    stage.ngQty = jsonInt(json, "ng_qty");
    stage.availableQty = jsonInt(json, "available_qty");
    stage.canStart = jsonFlag(json, "can_start", FlagRule::TrueOnly);
    stage.faultActive = jsonFlag(json, "fault_active", FlagRule::TrueOnly);
    // A stage without a running job may carry no object here; activeRun then stays empty, which
    // productionStatusCode reads as "not running".
    if (const Json& active = jsonMember(json, "active_run"); active.is_object()) {
        stage.activeRun = ProductionRunInfo::fromJson(active);
    }
    stage.startedByName = jsonFirstTextOpt(json, "started_by_name", "operator_name").value_or(QString());
    stage.startedAt = jsonFirstTextOpt(json, "started_at", "start_at");
    stage.completedByName = jsonText(json, "completed_by_name");
    stage.completedAt = jsonTextOpt(json, "completed_at");
    // A run that fails its own list check throws out of this loop, so one malformed run rejects
    // the whole stage.
    for (const Json& run : jsonObjectList(json, "completed_runs")) {
        stage.completedRuns.push_back(ProductionRunInfo::fromJson(run));
    }
    stage.pieceSeconds = jsonInt(json, "piece_seconds");
    return stage;
}
