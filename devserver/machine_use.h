#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// What the factory may put on a machine of the catalogue, from the runs in progress of every
// order and the open fault records. Lock the state first.

// The flagged run record that holds the machine (`DevState::flaggedRuns`); nullptr when none.
const Json* flaggedRunOn(const DevState& state, const std::string& machineCode);

// Why no run may start on the machine: "machine_occupied" while a run of any order or a flagged record holds it,
// "machine_fault_active" while it has an open fault; nullptr when it is free.
const char* machineStartRefusal(const DevState& state, const std::string& machineCode);

// The enabled catalogue machines of the kind ("lathe" or "mill") that are free now, in catalogue
// order, as the setup replies offer them: `code`, `name` (in the language) and `kind`.
Json freeMachinesOfKind(const DevState& state, const std::string& kind, const std::string& language);

} // namespace devserver
