#pragma once

#include "core/exception/order_ng_ledger.h"
#include "core/net/http_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include <vector>

// A read of the work order by the job-detail reply, whose `production` and `setup` carry the
// order's NG records of each module and whose `processes` carry its batches: stamped as it leaves,
// so that it settles the order's NG writes of unknown outcome lost before it, as a run screen's
// look-up does, and a batch's end or correction too, which only this read can judge.
class WorkOrderNgRead {
public:
    // The read leaves now.
    explicit WorkOrderNgRead(const QString& controlNo);

    // What the successful reply's records and batches say of the writes that waited (ngSettledText
    // words them): none when none did. A write judged by what the reply does not carry (a module's
    // records, the batches) waits on. Waits for the station's record to be read back; only while a
    // write of the order waits are the NG lists and the batches read from the body (thousands of
    // them at times), on a worker, leaving a body parsed ahead to the screen. Settles nothing once
    // `screen`, which tells what was found, is gone.
    QCoro::Task<std::vector<SettledNgWrite>> settle(HttpReply reply, QPointer<QObject> screen) const;

private:
    QString _controlNo;
    OrderNgLedger::Stamp _stamp;
};

// For a screen whose own read of the order cannot judge a batch's end or correction (a run's
// look-up, the NG module's): while one of `order` waits, the work order is read by its detail,
// which settles it. What it found: none when nothing of the kind waits or the screen went. Throws
// as the read does.
QCoro::Task<std::vector<SettledNgWrite>> settleLostBatchWrites(NgOrder order, QPointer<QObject> screen);
