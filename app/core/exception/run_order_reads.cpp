#include "core/exception/run_order_reads.h"

#include <utility>

bool RunOrderReads::take(Stamp read)
{
    if (read <= _staleUpTo) {
        return false;
    }
    _staleUpTo = read;
    return true;
}

void RunOrderReads::ngLost(LostNgEntry entry)
{
    writeMade();
    _lostNg = std::move(entry);
}

std::optional<QString> RunOrderReads::settle(const std::vector<Json>& records)
{
    if (!_lostNg) {
        return std::nullopt;
    }
    const LostNgEntry entry = *std::exchange(_lostNg, std::nullopt);
    return ngEntrySettledText(entry.applied(records), entry.name);
}
