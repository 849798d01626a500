#pragma once

#include "core/exception/ng_lost_write.h"
#include "core/exception/order_ng_ledger.h"

#include <QString>

// An NG record a write names (its void, its correction), as the screen read it: the order it was
// read under, which the write's pass must be of, and how the NG screens list it ("刮傷 3 PCS"), so
// that the client names the write when its answer is lost.
struct NgRecordRef {
    NgOrder order;
    long long id = 0;
    QString optionName;
    QString shownQuantity;

    // "刮傷 3 PCS".
    QString title() const;
    // The void as the station keeps it when its answer is lost: "作廢 刮傷 3 PCS".
    LostNgWrite voided() const;
    // The correction to `quantity` as kept when its answer is lost: "刮傷 5 PCS".
    LostNgWrite corrected(long long quantity) const;
};

// An entry as the NG screens list it: "刮傷 3 PCS".
QString ngEntryName(const QString& optionName, const QString& quantity);
