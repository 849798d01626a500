#pragma once

#include "core/exception/exception_api.h"
#include "core/l10n/app_text.h"

#include <QString>
#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

// How an NG request ended for its screen: done (with the reply where there is one), or the
// key of the text to show.
template <typename T>
struct NgCallOutcome {
    bool done = false;
    std::optional<T> reply;
    QString failureKey;          // the refusal's key, else "nas_connection_failed"
    bool outcomeUnknown = false; // failed without a readable answer: it may have been applied

    QString failure() const { return appText(failureKey); }
};

// Awaits the request and turns its failures into the text the NG screens show: a time-out,
// a lost connection or an unreadable reply says the server could not be reached, so that a
// failed write never looks like nothing happened.
template <typename T>
QCoro::Task<NgCallOutcome<std::conditional_t<std::is_void_v<T>, bool, T>>> awaitNgCall(QCoro::Task<T> call)
{
    NgCallOutcome<std::conditional_t<std::is_void_v<T>, bool, T>> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(call);
        } else {
            outcome.reply = co_await std::move(call);
        }
        outcome.done = true;
    } catch (const NgGateClosed& closed) {
        // Never sent: an NG write of the order waits for a read.
        outcome.failureKey = closed.messageKey;
    } catch (const ExceptionApiException& refusal) {
        outcome.failureKey = refusal.messageKey;
        outcome.outcomeUnknown = refusal.outcomeUnknown;
    } catch (const std::exception&) {
        outcome.failureKey = QStringLiteral("nas_connection_failed");
        outcome.outcomeUnknown = true;
    }
    co_return outcome;
}
