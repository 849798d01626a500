#pragma once

#include "dev_server.h"

namespace devserver {

// Sets `available_now` on every process of the order: what the process before it passed as
// good (the order's quantity for the first) less what this process has taken into batches,
// never below 0; 0 for a closed process.
void addAvailableNow(Json& order);

} // namespace devserver
