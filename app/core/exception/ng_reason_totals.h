#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// NG pieces per reason name, in the order each name was first met.
using NgReasonTotals = std::vector<std::pair<QString, long long>>;

// Totals the records of one stage (every record when no stage is given). A record counts
// whatever its voided state; one without a reason name counts nowhere; a quantity that does
// not read as a whole number counts as 0 but still lists its reason.
NgReasonTotals groupNgReasons(const std::vector<Json>& records, std::optional<long long> stage);
// The NG pieces of one stage, over the records that carry a reason name.
long long sumNgQty(const std::vector<Json>& records, long long stage);
// The sum of all totals; it stops at the 64-bit limits.
long long ngTotalOf(const NgReasonTotals& totals);
