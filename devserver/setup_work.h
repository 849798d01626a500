#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The setup side of the lathe and mill model (`DevState::machineWork`): its stages are the
// truth, `current_stage` and `active_run` follow from them. Lock the state first.

// The machine code as the factory compares it: trimmed, upper case.
std::string machineKey(const std::string& code);

// Whether a run of either side is in progress.
bool inProgress(const Json& run);

// Fills a run in progress with its working time at `now` (epoch seconds), `runWorkingSeconds`.
void addDuration(Json& run, long long now);

// The fault state of the machine as the setup replies carry it.
Json faultOfMachine(const DevState& state, const std::string& code);

// Recomputes `current_stage` and `active_run` after the stages changed.
void settleSetup(Json& setup);

// The run in progress on that machine, of a setup stage or a sample, in any order; nullptr
// when the machine is free. The run is the one inside its stage.
Json* setupRunOnMachine(DevState& state, const std::string& machineCode);

// A run of either side stopped by a machine fault from `at`: "fault_paused" with an open pause
// record; and, once the fault is cleared, waiting to be resumed ("awaiting_resume").
void pauseRunForFault(Json& run, const std::string& at);
void markRunAwaitingResume(Json& run, const std::string& at);

// A machine fault stopped the machine: its run in progress is paused ("fault_paused") with an
// open pause record from `at`.
void pauseSetupRunForFault(DevState& state, const std::string& machineCode, const std::string& at);
// The fault was cleared: the paused run waits to be resumed ("awaiting_resume").
void markSetupRunAwaitingResume(DevState& state, const std::string& machineCode, const std::string& at);

// The fault state of a machine as the setup and production replies carry it: `active` and
// `fault_started_at` of its active fault record.
Json machineFaultOf(const DevState& state, const std::string& code);

} // namespace devserver
