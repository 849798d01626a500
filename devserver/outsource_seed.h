#pragma once

#include "dev_server.h"

namespace devserver {

// Work orders whose outsourced step was started, each batch a pending item (a group of six, one
// without a vendor, one process name under two process codes), and three opened orders, one in
// each status.
void seedOutsourceOrders(DevState& state);

} // namespace devserver
