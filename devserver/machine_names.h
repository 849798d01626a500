#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The machine's name in the language: the text of its "machine_<code>" key, in Chinese when the
// language has none, else the name the machine list gives it, else its code.
std::string machineNameIn(const DevState& state, const std::string& code, const std::string& language);

} // namespace devserver
