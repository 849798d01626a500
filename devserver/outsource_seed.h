#pragma once

#include "dev_server.h"

namespace devserver {

// Work orders whose outsourced step was started, each batch a pending item (a group of six, one
// without a vendor, one process name under two process codes), and three opened orders, one in
// each status, whose items are outsourced steps of orders of their own.
void seedOutsourceOrders(DevState& state);

} // namespace devserver
