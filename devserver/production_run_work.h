#pragma once

#include "dev_server.h"

#include <optional>
#include <string>

namespace devserver {

// The runs of the production side of the lathe and mill model (`DevState::machineWork`): each
// stage holds its run in progress as `active_run`, with its abnormal and fault pauses, and its
// finished runs as `completed_runs`. Times are Taiwan wall-clock texts. Lock the state first.

struct RunningStage {
    Json* stage;
    Json* run;
};

// The stage whose run in progress has that id; none when no stage of the order runs it.
std::optional<RunningStage> runningStageOf(Json& production, long long runId);

// Fills the figures that run on with the clock into a reply's runs in progress at `now` (epoch
// seconds): the elapsed time less the pauses, the open pause's length, and the reminder stage.
void settleProductionClocks(Json& production, long long now);

// A machine fault stopped the machine: its production run in progress is paused
// ("fault_paused") with an open fault pause, unless it is paused already.
void pauseProductionRunForFault(DevState& state, const std::string& machineCode);
// The fault was cleared: the fault-paused run waits to be resumed ("awaiting_resume").
void markProductionRunAwaitingResume(DevState& state, const std::string& machineCode);

} // namespace devserver
