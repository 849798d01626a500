/*
 * Reads one stage of a setup and the runs nested in it. optionalSetupRun() is shared with
 * SetupPayload, so a null or missing run means "no run" in both places, while an object with
 * malformed pause lists still throws.
 */
#include "core/setup/setup_stage_info.h"

std::optional<SetupRunInfo> optionalSetupRun(const Json& value)
{
    if (!value.is_object()) {
        return std::nullopt;
    }
    return SetupRunInfo::fromJson(value);
}

SetupStageInfo SetupStageInfo::fromJson(const Json& json)
{
    SetupStageInfo stage;
    stage.stageNo = jsonInt(json, "stage_no");
    stage.status = jsonText(json, "status");
    stage.pieceSeconds = jsonInt(json, "piece_seconds");
    stage.pieceSecondsLocked = jsonFlag(json, "piece_seconds_locked", FlagRule::TrueOnly);
    stage.activeRun = optionalSetupRun(jsonMember(json, "active_run"));
    stage.latestRun = optionalSetupRun(jsonMember(json, "latest_run"));
    return stage;
}
