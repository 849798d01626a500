/*
 * Turns the server's JSON for one production run into a plain value. fromJson checks the
 * list-valued keys first, copies the scalar fields, builds the pause lists, and derives from them
 * what the payload may leave out: the abnormal pause count and the current abnormal pause.
 * isAbnormalPaused then reads that derived pause together with the timing state, so it depends on
 * both having been filled.
 */
#include "core/production/production_run_info.h"

// Either sign is enough: the timing state, or a current pause still marked open. A current pause
// that is already closed does not count by itself.
bool ProductionRunInfo::isAbnormalPaused() const
{
    return timingState == QLatin1String("abnormal_paused") || (currentAbnormal && currentAbnormal->isOpen);
}

ProductionRunInfo ProductionRunInfo::fromJson(const Json& json)
{
    // Done before any field is read, so a wrongly typed list rejects the whole run rather than
    // passing for an empty one.
    jsonRequireListsOrAbsent(json, {"qty_audits", "fault_pauses", "abnormal_pauses", "closed_pauses"},
                             "production run");

    ProductionRunInfo run;
    run.id = jsonInt(json, "id");
    run.stageNo = jsonInt(json, "stage_no");
    run.machineNo = jsonText(json, "machine_no");
    run.machineLabel = jsonText(json, "machine_label");
    // The two names stand in for each other, so a payload with only one of them fills both fields.
    run.operatorName = jsonFirstTextOpt(json, "operator_name", "started_by_name").value_or(QString());
    run.startedByName = jsonFirstTextOpt(json, "started_by_name", "operator_name").value_or(QString());
    run.completedByName = jsonText(json, "completed_by_name");
    run.completedAt = jsonFirstTextOpt(json, "completed_at", "end_at");
    run.pieceSeconds = jsonInt(json, "piece_seconds");
    run.moldQty = jsonInt(json, "mold_qty", 1);
    run.plannedQty = jsonInt(json, "planned_qty");
    run.processedQty = jsonInt(json, "processed_qty");
    run.goodQty = jsonInt(json, "good_qty");
    run.ngQty = jsonInt(json, "ng_qty");
    run.startAt = jsonTextOpt(json, "start_at");
    run.endAt = jsonTextOpt(json, "end_at");
    run.expectedEndAt = jsonTextOpt(json, "expected_end_at");
    run.expectedEndPaused = jsonFlag(json, "expected_end_paused", FlagRule::ProductionSetup);
    run.durationMinutes = jsonIntOpt(json, "duration_minutes");
    run.durationSeconds = jsonIntOpt(json, "duration_seconds");
    // The raw optional is kept for the paused test below: an absent state equals none of the pause
    // names there, while timingState falls back to "running".
    const std::optional<QString> state = jsonTextOpt(json, "timing_state");
    run.timingState = state.value_or(QStringLiteral("running"));
    // A pause state overrules the flag: with `timing_paused` off and the state "awaiting_resume",
    // the run still counts as paused.
    run.timingPaused = jsonFlag(json, "timing_paused", FlagRule::ProductionSetup)
        || state == QLatin1String("fault_paused") || state == QLatin1String("awaiting_resume")
        || state == QLatin1String("abnormal_paused");
    run.currentPauseSeconds = jsonInt(json, "current_pause_seconds");
    run.totalPauseSeconds = jsonInt(json, "total_pause_seconds");
    run.currentPauseStartedAt = jsonTextOpt(json, "current_pause_started_at");
    run.status = jsonText(json, "status");
    run.reminderStage = jsonText(json, "reminder_stage");
    run.minutesAfterExpected = jsonInt(json, "minutes_after_expected");
    run.qtyModified = jsonFlag(json, "qty_modified", FlagRule::TrueOnly);
    run.lastModifiedAt = jsonTextOpt(json, "last_modified_at");
    run.lastModifiedByName = jsonText(json, "last_modified_by_name");
    run.qtyAudits = jsonObjectList(json, "qty_audits");
    for (const Json& pause : jsonObjectList(json, "fault_pauses")) {
        run.faultPauses.push_back(ProductionFaultPauseInfo::fromJson(pause));
    }
    run.faultPauseCount = jsonInt(json, "fault_pause_count");
    for (const Json& pause : jsonObjectList(json, "abnormal_pauses")) {
        run.abnormalPauses.push_back(ProductionAbnormalPauseInfo::fromJson(pause));
    }
    // Must follow the loop above: with no count in the payload, two listed pauses give 2. The
    // fault count has no such fallback to its list.
    run.abnormalPauseCount = jsonInt(json, "abnormal_pause_count", static_cast<long long>(run.abnormalPauses.size()));
    // An object here wins even if its pause is closed. Only without one is the list searched, and
    // the first open entry in list order is copied.
    if (const Json& current = jsonMember(json, "current_abnormal"); current.is_object()) {
        run.currentAbnormal = ProductionAbnormalPauseInfo::fromJson(current);
    } else {
        for (const ProductionAbnormalPauseInfo& pause : run.abnormalPauses) {
            if (pause.isOpen) {
                run.currentAbnormal = pause;
                break;
            }
        }
    }
    for (const Json& pause : jsonObjectList(json, "closed_pauses")) {
        run.closedPauses.push_back(ProductionClosedPause{jsonText(pause, "paused_at"), jsonText(pause, "resumed_at"),
                                                         jsonInt(pause, "wall_pause_seconds")});
    }
    run.totalEffectivePauseSeconds = jsonInt(json, "total_effective_pause_seconds");
    run.currentPauseEffectiveSeconds = jsonInt(json, "current_pause_effective_seconds");
    return run;
}
