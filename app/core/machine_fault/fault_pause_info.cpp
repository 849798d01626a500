/*
 * Fills a pause from its JSON fields: the three times stay optional, the two durations are plain
 * integers, and the open flag is read by the ProductionSetup rule.
 */
#include "core/machine_fault/fault_pause_info.h"

FaultPauseInfo FaultPauseInfo::fromJson(const Json& json)
{
    FaultPauseInfo pause;
    pause.displayState = jsonText(json, "display_state");
    pause.pausedAt = jsonTextOpt(json, "paused_at");
    pause.maintenanceCompletedAt = jsonTextOpt(json, "maintenance_completed_at");
    pause.resumedAt = jsonTextOpt(json, "resumed_at");
    pause.wallPauseSeconds = jsonInt(json, "wall_pause_seconds");
    pause.effectivePauseSeconds = jsonInt(json, "effective_pause_seconds");
    pause.isOpen = jsonFlag(json, "is_open", FlagRule::ProductionSetup);
    return pause;
}
