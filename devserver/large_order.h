#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The control number of the large generated work order (30 processes, 200 batches).
inline constexpr const char* kLargeOrderControlNo = "JC20261101-900";

// A work order with `processes` processes sharing `batches` batches among the first two
// thirds of them: the earlier processes completed, one in progress with a running batch, the
// later ones not started. The same input always gives the same order.
Json largeJobOrder(const std::string& controlNo, int processes, int batches);

// Adds largeJobOrder(kLargeOrderControlNo, 30, 200) to the stand-in's orders.
void seedLargeOrder(DevState& state);

} // namespace devserver
