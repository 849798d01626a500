#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// Seconds since the epoch of "YYYY-MM-DD[ HH:MM:SS]" read as local time; -1 when it is none.
long long localSecondsOf(const Json& value);
// The local time `secondsAgo` seconds before now as "YYYY-MM-DD HH:MM:SS".
std::string localTimeAgo(long long secondsAgo);

} // namespace devserver
