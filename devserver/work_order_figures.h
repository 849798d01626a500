#pragma once

#include "dev_server.h"

namespace devserver {

// A work order's figures follow from its batches, never from counters kept beside them: a step
// with batches has processed what its completed batches planned, their NG, and good what is left
// (a batch ended without a count, by a close, processed nothing); `has_active_batch` follows its
// running batch. `available_now` is what the step before made good (the order's quantity for the
// first; a closed step without good passes the quantity on) less what this step's running and
// completed batches took, never below 0; 0 for a closed step. A step without batches keeps what
// it was given. After every write to a batch and before every reply.
void settleWorkOrder(Json& order);

} // namespace devserver
