/*
 * Answers from the server's JSON map whether production stages run, have begun or are all
 * complete. The running test is the base on which the started, active and complete tests build, so
 * a change to it shifts all of them.
 */
#include "core/setup/production_stage_maps.h"

#include "core/machines/machine_catalog.h"

namespace {

QString productionStatus(const Json& stage)
{
    return jsonText(stage, "production_status");
}

} // namespace

std::vector<Json> productionStageMaps(const std::optional<Json>& production)
{
    if (!production) {
        return {};
    }
    return jsonObjectList(*production, "stages");
}

bool productionStageRunning(const Json& stage)
{
    return productionStatus(stage) == QLatin1String("in_progress") || jsonMember(stage, "active_session").is_object()
        || jsonMember(stage, "active_run").is_object();
}

bool productionStageStarted(const Json& stage)
{
    const QString status = productionStatus(stage);
    return status == QLatin1String("completed") || status == QLatin1String("incomplete")
        || productionStageRunning(stage);
}

QString productionStageMachine(const Json& stage)
{
    return machineDisplayName(jsonText(stage, "machine_no"), std::nullopt, jsonText(stage, "machine_label"));
}

bool productionHasActiveSession(const std::optional<Json>& production)
{
    if (!production) {
        return false;
    }
    // The map's own flag settles it; the stages are searched only without it.
    if (jsonFlag(*production, "has_active", FlagRule::TrueOnly)) {
        return true;
    }
    for (const Json& stage : productionStageMaps(production)) {
        if (productionStageRunning(stage)) {
            return true;
        }
    }
    return false;
}

bool productionAllStagesComplete(const std::optional<Json>& production)
{
    // Running work rules out completion even when every status says completed.
    if (!production || productionHasActiveSession(production)) {
        return false;
    }
    const Json& stages = jsonMember(*production, "stages");
    if (!stages.is_array() || stages.empty()) {
        return false;
    }
    // Walks the raw list, since productionStageMaps would skip a null and let a completed stage
    // beside it pass as all complete.
    for (const Json& stage : stages) {
        if (!stage.is_object() || productionStatus(stage) != QLatin1String("completed")) {
            return false;
        }
    }
    return true;
}
