#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The machine's name in the language: the text of its "machine_<code>" key or the machine list's
// name in that language, else the Chinese one of either, else its code.
std::string machineNameIn(const DevState& state, const std::string& code, const std::string& language);

// A record's machine as the server names it: the machine's name in the language, else the name the
// record was made with (a machine the list does not know), else its code.
std::string recordMachineNameIn(const DevState& state, const std::string& code, const std::string& recorded,
                                const std::string& language);

// A run's machine as the server names it: the run's own `machine_label`, else the name in the
// language of its `machine_no` (a machine outside the client's catalog has no name there).
std::string runMachineNameIn(const DevState& state, const Json& run, const std::string& language);

// A stage or run names its machine as a server does: its `machine_label` in the language.
void nameRunMachineIn(const DevState& state, Json& run, const std::string& language);

// Every stage and run within an order's setup or production state, nested as they are, named so.
void nameWorkMachinesIn(const DevState& state, Json& work, const std::string& language);

} // namespace devserver
