#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/ng_record_ref.h"
#include "core/exception/order_ng_ledger.h"
#include "support/await.h"

#include <QString>

#include <optional>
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

// A count the NG count rule lets out, for a test that sends one itself: judged against as many
// pieces, so that a test may send the count a stand-in must refuse.
inline NgQty ngQty(long long count)
{
    return *NgCount(count, 0).total(count).count;
}

// An entry of the reason, booked to the run when one is named.
inline NgAddition ngEntry(long long optionId, std::optional<long long> runId = {})
{
    NgAddition entry;
    entry.optionId = optionId;
    entry.runId = runId;
    return entry;
}

// A record of the order, as a void or a correction names it.
inline NgRecordRef productionRecord(const QString& controlNo, long long id)
{
    return NgRecordRef{NgOrder::production(controlNo), id, {}, {}};
}

inline NgRecordRef setupRecord(const QString& controlNo, long long id)
{
    return NgRecordRef{NgOrder::setup(controlNo), id, {}, {}};
}
