/*
 * Reads one setup run, for a stage or for the sample. The two pause lists are checked for shape
 * first and then read entry by entry. Times and durations stay optional, so that a missing value
 * can be told from zero.
 */
#include "core/setup/setup_run_info.h"

SetupRunInfo SetupRunInfo::fromJson(const Json& json)
{
    jsonRequireListsOrAbsent(json, {"fault_pauses", "closed_pauses"}, "setup run");

    SetupRunInfo run;
    run.id = jsonInt(json, "id");
    run.stageNo = jsonIntOpt(json, "stage_no");
    run.machineNo = jsonText(json, "machine_no");
    run.machineLabel = jsonText(json, "machine_label");
    run.operatorName = jsonText(json, "operator_name");
    run.startAt = jsonTextOpt(json, "start_at");
    run.endAt = jsonTextOpt(json, "end_at");
    run.durationSeconds = jsonIntOpt(json, "duration_seconds");
    run.durationMinutes = jsonIntOpt(json, "duration_minutes");
    run.status = jsonText(json, "status");
    // Kept optional for the pause test below; a missing state is shown as "running".
    const std::optional<QString> state = jsonTextOpt(json, "timing_state");
    run.timingState = state.value_or(QStringLiteral("running"));
    // Either source is enough: the flag, or a state that names a pause. A missing state equals
    // neither text, so the flag alone decides then.
    run.timingPaused = jsonFlag(json, "timing_paused", FlagRule::ProductionSetup)
        || state == QLatin1String("fault_paused") || state == QLatin1String("awaiting_resume");
    run.currentPauseStartedAt = jsonTextOpt(json, "current_pause_started_at");
    for (const Json& pause : jsonObjectList(json, "fault_pauses")) {
        run.faultPauses.push_back(SetupFaultPauseInfo::fromJson(pause));
    }
    run.faultPauseCount = jsonInt(json, "fault_pause_count");
    run.totalEffectivePauseSeconds = jsonInt(json, "total_effective_pause_seconds");
    for (const Json& pause : jsonObjectList(json, "closed_pauses")) {
        // The braces follow the member order of SetupClosedPause: from, to, seconds.
        run.closedPauses.push_back(SetupClosedPause{jsonText(pause, "paused_at"), jsonText(pause, "resumed_at"),
                                                    jsonInt(pause, "wall_pause_seconds")});
    }
    return run;
}
