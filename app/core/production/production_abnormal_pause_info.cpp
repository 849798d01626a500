/*
 * Builds one pause from a JSON object, deriving its label key and state flags from several fields.
 */
#include "core/production/production_abnormal_pause_info.h"

#include "core/production/production_abnormal_reasons.h"

ProductionAbnormalPauseInfo ProductionAbnormalPauseInfo::fromJson(const Json& json)
{
    ProductionAbnormalPauseInfo pause;
    // A label key in the record wins; otherwise `reason_code` gives it, a blank one ending in
    // "other".
    pause.reasonLabelKey =
        jsonTextOpt(json, "reason_label_key").value_or(productionAbnormalReasonLabelKey(jsonText(json, "reason_code")));
    pause.note = jsonText(json, "note");
    pause.pausedAt = jsonTextOpt(json, "paused_at");
    pause.resumedAt = jsonTextOpt(json, "resumed_at");
    pause.wallPauseSeconds = jsonInt(json, "wall_pause_seconds");
    pause.startedByName = jsonText(json, "started_by_name");
    pause.isOpen =
        jsonFlag(json, "is_open", FlagRule::ProductionSetup) || jsonText(json, "status") == QLatin1String("paused");
    // Reads `isOpen`, so it must come after it: an open flag outranks "force_closed".
    pause.endedByClose = !pause.isOpen && jsonText(json, "status") == QLatin1String("force_closed");
    return pause;
}
