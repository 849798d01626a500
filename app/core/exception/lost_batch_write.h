#pragma once

#include "core/net/json_read.h"

#include <optional>
#include <vector>

// What a read of the order, sent after a batch's end or correction whose answer was lost, shows of
// that write, from the batch's entry: so that the station's record judges it as it judges an NG
// record.

// The batch of that id (a number or its text) among the order's batches; null when none is.
const Json* batchWithId(const std::vector<Json>& batches, long long batchId);

// A batch whose end was sent with `ngQty`: ended with it (true), still running (false); none when
// the entry shows neither.
std::optional<bool> batchEndShown(const Json& batch, long long ngQty);

// A batch corrected to `qty` and `ngQty`: holding both (true), or holding others (false).
bool batchCorrectionShown(const Json& batch, long long qty, long long ngQty);
