/*
 * Refuses reads stamped at or below the last shown read or the last write; settle() follows once
 * take() accepts.
 */
#include "core/exception/run_order_reads.h"

bool RunOrderReads::take(Stamp read)
{
    if (read <= _shownUpTo || read <= OrderNgLedger::instance().lastWrite(_order)) {
        return false;
    }
    _shownUpTo = read;
    return true;
}

std::vector<SettledNgWrite> RunOrderReads::settle(Stamp read, const std::vector<Json>& records)
{
    return OrderNgLedger::instance().settle(_order, read, records);
}
