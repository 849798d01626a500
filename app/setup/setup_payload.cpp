#include "setup/setup_payload.h"

#include <stdexcept>

SetupPayload SetupPayload::fromJson(const Json& json)
{
    // Null counts as absent; any other value that is not a map makes the payload unreadable.
    for (const char* key : {"job", "permissions"}) {
        const Json& value = jsonMember(json, key);
        if (!value.is_null() && !value.is_object()) {
            throw std::invalid_argument(std::string("setup payload: ") + key + " is not a map");
        }
    }

    SetupPayload payload;
    const Json& workflow = jsonMember(json, "workflow");
    payload.mode = jsonTextOpt(workflow, "mode");
    payload.erpProcessName = jsonText(workflow, "erp_process_name");
    payload.totalStages = jsonIntOpt(workflow, "total_stages");

    for (const Json& stage : jsonObjectList(json, "stages")) {
        payload.stages.push_back(SetupStageInfo::fromJson(stage));
    }
    if (const Json& sample = jsonMember(json, "sample_run"); sample.is_object()) {
        payload.sampleRun = SetupRunInfo::fromJson(sample);
    }
    payload.ngRecords = jsonObjectList(json, "ng_records");
    return payload;
}
