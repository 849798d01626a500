/*
 * Adds up NG pieces by reason name. groupNgReasons does the filtering and grouping, and sumNgQty
 * runs ngTotalOf over its result, so a stage's sum leaves out the same records as its grouped
 * list.
 */
#include "core/exception/ng_reason_totals.h"

#include "core/base/saturating_math.h"

#include <algorithm>

NgReasonTotals groupNgReasons(const std::vector<Json>& records, std::optional<long long> stage)
{
    NgReasonTotals totals;
    for (const Json& record : records) {
        // When a stage is asked for, a record whose stage number does not read compares unequal to
        // it and is skipped.
        if (stage && jsonIntOpt(record, "stage_no") != stage) {
            continue;
        }
        // Names are taken exactly as sent: "刮傷" and "刮傷 " are two reasons.
        const QString name = jsonText(record, "option_name");
        if (name.isEmpty()) {
            continue;
        }
        const long long quantity = jsonInt(record, "quantity", 0);
        // The linear search keeps the names in the order first met: A 3, B 2, A 4 gives A 7, B 2.
        auto entry = std::find_if(totals.begin(), totals.end(), [&](const auto& total) { return total.first == name; });
        if (entry == totals.end()) {
            totals.emplace_back(name, quantity);
        } else {
            entry->second = saturatingAdd(entry->second, quantity);
        }
    }
    return totals;
}

long long ngTotalOf(const NgReasonTotals& totals)
{
    long long sum = 0;
    for (const auto& total : totals) {
        sum = saturatingAdd(sum, total.second);
    }
    return sum;
}

long long sumNgQty(const std::vector<Json>& records, long long stage)
{
    return ngTotalOf(groupNgReasons(records, stage));
}
