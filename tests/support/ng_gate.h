#pragma once

#include "core/exception/order_ng_ledger.h"
#include "support/await.h"

#include <QString>

#include <stdexcept>

// The gate's pass for a completion or an NG write a test sends itself, as a run screen gets it:
// the station's record restored, and no NG write of the order waiting for a read.
inline NgGatePass ngGatePass(const NgOrder& order)
{
    OrderNgLedger& ledger = OrderNgLedger::instance();
    awaitTask(ledger.restored());
    std::optional<NgGatePass> pass = ledger.pass(order);
    if (!pass) {
        throw std::logic_error("an NG write of the order waits for a read");
    }
    return std::move(*pass);
}

inline NgGatePass productionGate(const QString& controlNo)
{
    return ngGatePass(NgOrder::production(controlNo));
}

inline NgGatePass setupGate(const QString& controlNo)
{
    return ngGatePass(NgOrder::setup(controlNo));
}
