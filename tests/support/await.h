#pragma once

#include "support/scaled_waits.h"

#include <QEventLoop>
#include <QTimer>
#include <QCoroTask>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Runs the event loop until the task completes and hands back its result or rethrows its
// exception. (QCoro::waitFor never returns when the task throws.) Gives up after `timeoutMs`,
// scaled as every wait of the tests.
namespace test_await_detail {

template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>& result,
                        std::exception_ptr& error, bool& done, QEventLoop& loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result = true;
        } else {
            result = co_await std::move(task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace test_await_detail

template <typename T>
T awaitTask(QCoro::Task<T>&& task, int timeoutMs = 30000)
{
    QEventLoop loop;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    auto driver = test_await_detail::drive<T>(std::move(task), result, error, done, loop);
    if (!done) {
        // A timer of this call's own: a single shot would stay alive for the whole time-out.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(scaledWaitMs(timeoutMs));
        loop.exec();
    }
    if (!done) {
        throw std::runtime_error("task did not complete in time");
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}
