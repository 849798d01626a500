#pragma once

#include "core/exception/exception_api.h"
#include "core/exception/ng_count_limit.h"
#include "core/exception/order_ng_ledger.h"

#include <QWidget>
#include <QCoroTask>

#include <optional>

// The gate of the NG module's screens (a record's detail, the list), which hold records, not
// their orders: the order of a record is read by its module's look-up, whose NG records settle
// the order's NG writes of unknown outcome lost before it left; what it found is named in the
// snack bar over `page`, as the run screens name it.

// Reads the order and names what it found; a failed read settles nothing.
QCoro::Task<void> readNgRecordOrder(QWidget* page, ExceptionApi api, NgOrder order);

// The pass for a void or correction of a record of the order: while a write of it waits, the
// order is read first; none, with the connection's failure shown, while the outcome stays unknown
// or the page went.
QCoro::Task<std::optional<NgGatePass>> ngRecordWritePass(QWidget* page, ExceptionApi api, NgOrder order);

// The NG count rule of a correction of the record `id` of the order, by a read of the order sent
// now, which settles and names what waited as readNgRecordOrder does: the pieces of the record's
// run (production) or the order's quantity (setup), against the NG of the others. None when the
// read failed.
QCoro::Task<std::optional<NgCount>> readNgRecordCount(QWidget* page, ExceptionApi api, NgOrder order, long long id);
