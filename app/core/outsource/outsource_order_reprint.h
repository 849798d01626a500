#pragma once

#include "core/outsource/outsource_order_records.h"

#include <QCoroTask>

// Reprints an opened order's voucher through the print dialog at the voucher's format, under
// "outsource-" + process name + "-" + process date as the server sent it; dates are printed
// with "/" for "-". Nothing is sent to the server. True when the dialog printed. Throws what
// the voucher build and the printer throw.
QCoro::Task<bool> reprintOutsourceVoucher(OutsourceOrderHistory order);

// Reprints an opened order's labels: built at 80 × 40 mm, handed over as 40 × 80 mm without
// margins under "outsource-label-" + the order id. True when the dialog printed. Throws what
// the label build and the printer throw, before the dialog opens for a value that cannot be
// printed.
QCoro::Task<bool> reprintOutsourceLabels(OutsourceOrderHistory order);
