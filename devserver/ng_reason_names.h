#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The NG reason's name in the language ("id" or "vi"): the name of the option of that NG type
// whose Chinese name it is; the Chinese name when it is no option or the option has no such name.
// Records keep the Chinese name, as they were registered; replies name them for the caller.
std::string ngReasonNameIn(const DevState& state, const Json& ngType, const std::string& chinese,
                           const std::string& language);

// Every record of the list with its `option_name` given in the language.
void nameNgReasonsIn(const DevState& state, Json& records, const char* ngType, const std::string& language);

} // namespace devserver
