/*
 * Gets a pass for an order from the ledger once that is restored, running the given read only when
 * the first try yields none.
 */
#include "core/exception/order_ng_gate.h"

#include <exception>
#include <utility>

QCoro::Task<std::optional<NgGatePass>> ngPassAfterRead(NgOrder order, std::function<QCoro::Task<void>()> read)
{
    OrderNgLedger& ledger = OrderNgLedger::instance();
    co_await ledger.restored();
    if (std::optional<NgGatePass> pass = ledger.pass(order)) {
        co_return pass;
    }
    try {
        co_await read();
    } catch (const std::exception&) {
        // Settles nothing: the gate stays closed.
    }
    // Asked again even after a failed read, so the ledger alone decides the result.
    co_return ledger.pass(order);
}
