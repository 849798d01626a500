#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// A work order's figures follow from its batches, never from counters kept beside them: a step
// with batches has processed what its completed batches planned, their NG, and good what is left
// (a batch ended without a count, by a close, processed nothing); `has_active_batch` follows its
// running batch. `available_now` is what the step before made good (the order's quantity for the
// first; a closed step without good passes the quantity on) less what this step's running and
// completed batches took, never below 0; 0 for a closed step. A step without batches keeps what
// it was given. After every write to a batch and before every reply.
void settleWorkOrder(Json& order);

// A lathe or mill step, whose work is done in the production stages on machines, follows them as
// its card and the next step read it: it processed what its first stage took in, its NG is every
// stage's (the standing records of their runs) and its good what its last stage made
// good, which the step after it offers. Then settles the order as above. After every settle of
// the production.
void settleMachineStep(Json& order, const std::string& processCode, const Json& production);

} // namespace devserver
