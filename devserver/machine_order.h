#pragma once

#include "dev_server.h"

namespace devserver {

// Puts the machine catalogue in the one order that the war room, the statistics and the machine
// offers show: lathes, then mills, each by the number in its code (the numbered machines before
// those of the 5-2 area, a built-in machine before another of its number), then the other kinds
// as they were.
void orderMachines(Json& machines);

} // namespace devserver
