#pragma once

#include "dev_server.h"

namespace devserver {

// Pending outsourced steps of the seeded work orders (a group of six, one without a vendor, one
// process name under two process codes) and three opened orders, one in each status.
void seedOutsourceOrders(DevState& state);

} // namespace devserver
