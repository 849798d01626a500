#pragma once

#include "core/exception/ng_lost_write.h"
#include "core/exception/order_ng_ledger.h"
#include "core/net/api_client.h"

#include <QCoroTask>

#include <exception>
#include <utility>

// The answer of an NG write of the order: when it is lost (no reply, one that cannot be read, a
// refusal the client marked `unanswered`), the write is entered on the order's record of unknown
// outcomes before the failure goes on to the screen. The client that sent it enters it, not the
// screen, so that whichever door sent it the order stays unknown until a read sent after it.
template <typename T>
QCoro::Task<T> keptIfAnswerLost(NgOrder order, LostNgWrite write, QCoro::Task<T> request)
{
    try {
        co_return co_await std::move(request);
    } catch (const ApiError& error) {
        if (error.outcomeUnknown) {
            OrderNgLedger::instance().lost(order, std::move(write));
        }
        throw;
    } catch (const std::exception&) {
        OrderNgLedger::instance().lost(order, std::move(write));
        throw;
    }
}
