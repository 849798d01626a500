#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <optional>
#include <vector>

// The gate display reads the production state as the server's JSON map; these are its
// questions about that map's `stages`.

// The map elements of `stages`; other elements are skipped.
std::vector<Json> productionStageMaps(const std::optional<Json>& production);
// "in_progress", or an `active_session` or `active_run` map.
bool productionStageRunning(const Json& stage);
// Running, completed or incomplete.
bool productionStageStarted(const Json& stage);
// The display name of the stage's machine.
QString productionStageMachine(const Json& stage);

// Whether any production stage is running (or the map says `has_active`).
bool productionHasActiveSession(const std::optional<Json>& production);
// Whether there are stages, all of them completed and none running.
bool productionAllStagesComplete(const std::optional<Json>& production);
