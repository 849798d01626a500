#pragma once

#include "core/exception/order_ng_ledger.h"

#include <QCoroTask>

#include <functional>
#include <optional>

// The gate of a screen that follows no run (the off-line screen, the work-order detail, the NG
// module's record and list) before it sends what depends on an order's NG: while an NG write of
// the order waits, `read` reads the order first, and settles and names what it finds as the
// screen's reads do. The pass once nothing waits; none while the outcome stays unknown (a failed
// read, or one older than a write). `read` may end the screen: the caller looks before it goes on.
QCoro::Task<std::optional<NgGatePass>> ngPassAfterRead(NgOrder order, std::function<QCoro::Task<void>()> read);
