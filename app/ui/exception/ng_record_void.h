#pragma once

#include "core/exception/exception_api.h"
#include "core/exception/ng_lost_write.h"
#include "core/net/json_read.h"

#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <optional>

// One NG record of the NG module's screens (its record page and list) to void.
struct NgRecordVoid {
    Json record;
    long long id = 0;
    // Unknown for a record whose order cannot be named: then nothing is sent.
    std::optional<NgOrder> order;
    // As the question and a lost void name it.
    QString quantity;
};

// Voids the record as both screens do: the red question, the pass after a read that settles the
// order's NG writes of unknown outcome, one void and its report over `page`; a void whose answer
// was lost is kept on the order's record and the order read. `answered` runs once nothing is
// under way any more (cancelled, stopped at the gate, answered), while the page is there. True
// when the page reads its records again.
QCoro::Task<bool> voidNgRecord(QWidget* page, ExceptionApi api, NgRecordVoid target, std::function<void()> answered);
