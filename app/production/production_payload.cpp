/*
 * Turns a lookup reply into a ProductionPayload. The shape check runs first, then the job,
 * workflow and permissions maps are read member by member through the JSON helpers. Stages and NG
 * records stay raw maps, while an active run is parsed by ProductionRunInfo.
 */
#include "production/production_payload.h"

ProductionPayload ProductionPayload::fromJson(const Json& json)
{
    jsonRequireMapsOrAbsent(json, {"job", "permissions"}, "production payload");

    ProductionPayload payload;
    const Json& job = jsonMember(json, "job");
    payload.job.id = jsonInt(job, "id");
    payload.job.controlNo = jsonText(job, "control_no");
    payload.job.drawingNo = jsonText(job, "drawing_no");
    payload.job.quantity = jsonInt(job, "quantity");
    payload.job.currentProcess = jsonText(job, "current_process");

    const Json& workflow = jsonMember(json, "workflow");
    payload.totalStages = jsonIntOpt(workflow, "total_stages");
    payload.mode = jsonTextOpt(workflow, "mode");
    payload.stages = jsonObjectList(json, "stages");
    // Only an object counts as a run; any other value, such as null, leaves activeRun empty.
    if (const Json& active = jsonMember(json, "active_run"); active.is_object()) {
        payload.activeRun = ProductionRunInfo::fromJson(active);
    }
    payload.ngRecords = jsonObjectList(json, "ng_records");

    const Json& permissions = jsonMember(json, "permissions");
    // Either right is enough for NG edits; canEditQuantity depends on its own key alone.
    payload.canEditNg = jsonFlag(permissions, "edit_production_ng", FlagRule::TrueOnly)
        || jsonFlag(permissions, "edit_ng_quantity", FlagRule::TrueOnly);
    payload.canEditQuantity = jsonFlag(permissions, "edit_production_quantity", FlagRule::TrueOnly);
    return payload;
}
