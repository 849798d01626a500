/*
 * Builds a stage from JSON, with its active and latest runs each parsed on its own.
 */
#include "setup/setup_stage_info.h"

namespace {

// Anything but an object, such as null, gives nullopt rather than a SetupRunInfo with blank
// fields.
std::optional<SetupRunInfo> optionalRun(const Json& value)
{
    if (!value.is_object()) {
        return std::nullopt;
    }
    return SetupRunInfo::fromJson(value);
}

} // namespace

SetupStageInfo SetupStageInfo::fromJson(const Json& json)
{
    SetupStageInfo stage;
    stage.stageNo = jsonInt(json, "stage_no");
    stage.status = jsonText(json, "status");
    stage.activeRun = optionalRun(jsonMember(json, "active_run"));
    stage.latestRun = optionalRun(jsonMember(json, "latest_run"));
    return stage;
}
