/*
 * Turns a setup reply into a SetupPayload, leaving the stages and the sample run to their own
 * parsers.
 */
#include "setup/setup_payload.h"

SetupPayload SetupPayload::fromJson(const Json& json)
{
    // Runs before any field is read, so a wrongly shaped reply throws before parsing starts.
    jsonRequireMapsOrAbsent(json, {"job", "permissions"}, "setup payload");

    SetupPayload payload;
    const Json& workflow = jsonMember(json, "workflow");
    payload.mode = jsonTextOpt(workflow, "mode");
    payload.erpProcessName = jsonText(workflow, "erp_process_name");
    payload.totalStages = jsonIntOpt(workflow, "total_stages");

    for (const Json& stage : jsonObjectList(json, "stages")) {
        payload.stages.push_back(SetupStageInfo::fromJson(stage));
    }
    // A sample_run that is not an object leaves sampleRun empty.
    if (const Json& sample = jsonMember(json, "sample_run"); sample.is_object()) {
        payload.sampleRun = SetupRunInfo::fromJson(sample);
    }
    payload.ngRecords = jsonObjectList(json, "ng_records");
    return payload;
}
