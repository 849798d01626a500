#pragma once

#include "core/net/json_read.h"

#include <optional>

// What a read of the order, sent after a batch's end or correction whose answer was lost, shows of
// that write, from the batch's entry: so that the screen names what the server holds.

// The batch of that id (a number or its text) among the process's batches; null when none is.
const Json* batchWithId(const Json& process, long long batchId);

// A batch whose end was sent with `ngQty`: ended with it (true), still running (false); none when
// the entry shows neither.
std::optional<bool> batchEndShown(const Json& batch, long long ngQty);

// A batch corrected to `qty` and `ngQty`: holding both (true), or holding others (false).
bool batchCorrectionShown(const Json& batch, long long qty, long long ngQty);
