#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The member of an object; null when the value is no object or lacks the key.
const Json& memberOrNull(const Json& object, const char* key);

// The run in progress on a machine, as field work sees it. Lock the state first.
struct MachineRun {
    std::string controlNo;
    std::string workType; // "setup", "sample" or "production"
    const Json* run = nullptr;
    long long stageNo = 0;
};

// The run in progress (running or paused) on the machine, of any order; `run` is nullptr when
// the machine is free.
MachineRun runOnMachine(const DevState& state, const std::string& machineCode);

// The open abnormal pause of a production run: the first of its `abnormal_pauses` that is open
// (`is_open` true, or `status` "paused"); null when none.
Json openAbnormalPause(const Json& run);

// The `occupancy` section of a "machine_status" reply for the machine.
Json machineOccupancy(const DevState& state, const std::string& machineCode);

} // namespace devserver
