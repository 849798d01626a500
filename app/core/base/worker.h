#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace worker_detail {

// What the worker hands back: the value, or the exception that left the work.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr failure;
};

template <>
struct Outcome<void> {
    std::exception_ptr failure;
};

} // namespace worker_detail

// Runs `fn(args...)` on Qt's global thread pool and resumes the awaiting coroutine on its own
// thread with the result, or rethrows there what the work threw. For work over ~20 ms (file
// reads, font parsing, PDF rendering, image decoding) that must not stall the UI thread. The
// work gets copies of `args`; after the await a page checks that it still exists.
//
// Give `fn` no captures that own memory (a QString, a QByteArray, a shared pointer): pass those
// as `args`. GCC 12 destroys a lambda or a brace-initialised aggregate that is created inside
// a co_await expression twice, so `co_await onWorker([text] {...})` would release `text` once
// too often.
template <typename Fn, typename... Args>
QCoro::Task<std::invoke_result_t<Fn, Args...>> onWorker(Fn fn, Args... args)
{
    using T = std::invoke_result_t<Fn, Args...>;
    using Outcome = worker_detail::Outcome<T>;
    // Started outside the co_await expression, for the reason above. The outcome is shared, not
    // held by value: awaiting a future hands out a copy of its result, on the awaiting thread,
    // which for a parsed reply of megabytes held the UI thread as long as the parse.
    const QFuture<std::shared_ptr<Outcome>> running = QtConcurrent::run([fn, args...]() mutable {
        auto result = std::make_shared<Outcome>();
        try {
            if constexpr (std::is_void_v<T>) {
                fn(std::move(args)...);
            } else {
                result->value.emplace(fn(std::move(args)...));
            }
        } catch (...) {
            result->failure = std::current_exception();
        }
        return result;
    });
    const std::shared_ptr<Outcome> outcome = co_await running;
    if (outcome->failure) {
        std::rethrow_exception(outcome->failure);
    }
    if constexpr (!std::is_void_v<T>) {
        co_return std::move(*outcome->value);
    }
}

// Frees `value` on the pool: tens of thousands of parsed records take longer to free than a
// turn of the UI thread may. For plain data only, never for QObjects.
template <typename T>
void freeOnWorker(T value)
{
    QThreadPool::globalInstance()->start([held = std::make_shared<T>(std::move(value))]() mutable { held.reset(); });
}
