/*
 * Works out how many pieces each process of an order can still take, carrying the good output of
 * one process forward as the next one's supply.
 */
#include "available_now.h"

#include <algorithm>

namespace devserver {

namespace {

long long numberOf(const Json& entry, const char* key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->is_number_integer() ? found->get<long long>() : 0;
}

} // namespace

void addAvailableNow(Json& order)
{
    long long source = numberOf(order["job"], "quantity");
    for (Json& process : order["processes"]) {
        long long taken = 0;
        for (const Json& batch : process["batches"]) {
            taken += numberOf(batch, "planned_qty");
        }
        const std::string status = process.value("status_code", "");
        const bool closed = status == "已完成" || status == "暫時結案";
        process["available_now"] = closed ? 0 : std::max(0LL, source - taken);
        // With a quantity of 100 and 60 batched, 40 remain; 50 processed with 2 NG pass on 48.
        source = numberOf(process, "processed_qty") - numberOf(process, "ng_qty");
    }
}

} // namespace devserver
