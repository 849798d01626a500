/*
 * Builds one work order's state from a reply. The shape checks come first and throw, then the
 * nested readers fill in the job, stages, active run and machine fault, and the edit rights come
 * from the permissions map.
 */
#include "core/production/production_payload.h"

ProductionPayload ProductionPayload::fromJson(const Json& json)
{
    jsonRequireMapsOrAbsent(json, {"job", "permissions"}, "production payload");
    jsonRequireListsOrAbsent(json, {"stages", "ng_records"}, "production payload");

    ProductionPayload payload;
    payload.job = ProductionJobInfo::fromJson(jsonMember(json, "job"));
    payload.totalStages = jsonIntOpt(jsonMember(json, "workflow"), "total_stages");
    for (const Json& stage : jsonObjectList(json, "stages")) {
        payload.stages.push_back(ProductionStageInfo::fromJson(stage));
    }
    // Anything but an object leaves activeRun empty, so no run stays distinct from a run with
    // default fields.
    if (const Json& active = jsonMember(json, "active_run"); active.is_object()) {
        payload.activeRun = ProductionRunInfo::fromJson(active);
    }
    payload.ngRecords = jsonObjectList(json, "ng_records");

    const Json& permissions = jsonMember(json, "permissions");
    // Either permission alone grants the NG edit.
    payload.canEditNg = jsonFlag(permissions, "edit_production_ng", FlagRule::TrueOnly)
        || jsonFlag(permissions, "edit_ng_quantity", FlagRule::TrueOnly);
    payload.canEditQuantity = jsonFlag(permissions, "edit_production_quantity", FlagRule::TrueOnly);
    payload.machineFault = MachineFaultInfo::fromJson(jsonMember(json, "machine_fault"));
    return payload;
}
