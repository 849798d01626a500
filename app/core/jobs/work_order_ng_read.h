#pragma once

#include "core/exception/order_ng_ledger.h"
#include "core/net/http_client.h"

#include <QString>

#include <vector>

// A read of the work order by the job-detail reply, whose `production` and `setup` carry the
// order's NG records of each module: stamped as it leaves, so that it settles the order's NG
// writes of unknown outcome lost before it, as a run screen's look-up does.
class WorkOrderNgRead {
public:
    // The read leaves now.
    explicit WorkOrderNgRead(const QString& controlNo);

    // What the successful reply's records say of the writes that waited (ngSettledText words
    // them): none when none did. A module whose records the reply does not carry settles nothing.
    // The body, thousands of batches at times, is read again only when a write of the order waits.
    std::vector<SettledNgWrite> settle(const HttpReply& reply) const;

private:
    QString _controlNo;
    OrderNgLedger::Stamp _stamp;
};
