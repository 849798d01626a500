#pragma once

#include "dev_server.h"

namespace devserver {

// A part of a whole as the statistics send it: a percentage to one decimal, rounded half up;
// null when the whole is none. Every percentage of the statistics comes from here.
Json statsPercent(long long part, long long whole);

} // namespace devserver
