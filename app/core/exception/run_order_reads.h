#pragma once

#include "core/exception/order_ng_ledger.h"
#include "core/net/json_read.h"

#include <vector>

// The reads of the work order a run's screen follows. A read's answer is shown, and settles the
// order's NG writes whose outcome is unknown, only when it was sent after every write of the order
// (from any screen, marked on the station's record of the order) and after the read whose answer
// this screen last showed: a periodic read that left before a write and is answered after it would
// put the old state back. Each read is stamped as its request leaves; the read that follows a
// write is therefore never dropped.
class RunOrderReads {
public:
    using Stamp = OrderNgLedger::Stamp;

    explicit RunOrderReads(NgOrder order)
        : _order(std::move(order))
    {
    }

    const NgOrder& order() const { return _order; }

    // A read's request leaves now.
    Stamp readSent() { return OrderNgLedger::instance().readSent(_order); }
    // The NG screen over the run's screen closed, with the order it read or wrote: reads that
    // left before are stale, as after a write. The writes themselves the clients mark.
    void ngScreenClosed() { OrderNgLedger::instance().writeMade(_order); }
    // Whether the answer of that read may be shown; when it may, older reads become stale.
    bool take(Stamp read);

    // An NG write of the order waits for a read: nothing that depends on the NG may be sent.
    bool ngUnknown() const { return OrderNgLedger::instance().unknown(_order); }
    // After the answer of that read was taken: what its records say of the writes that waited.
    std::vector<SettledNgWrite> settle(Stamp read, const std::vector<Json>& records);

private:
    NgOrder _order;
    Stamp _shownUpTo = 0;
};
