#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// Records keep the reason they were registered under once: its option's id (`option_id`) and its
// Chinese name (`option_name`, all that the oldest records hold). Replies name it in the caller's
// language through the option: the id's, else the option of that NG type with that Chinese name;
// the stored name when no option matches or the option has no name in the language.
std::string ngReasonNameIn(const DevState& state, const Json& ngType, const Json& record, const std::string& language);

// Every record of the list with its `option_name` given in the language.
void nameNgReasonsIn(const DevState& state, Json& records, const char* ngType, const std::string& language);

} // namespace devserver
