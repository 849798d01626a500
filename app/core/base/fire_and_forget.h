#pragma once

#include <QCoroTask>

#include <exception>

// Logs a failure that left a detached task: its type only, as exception texts may quote
// what a request carried.
void logDetachedTaskFailure(std::exception_ptr failure);

namespace detail {

template <class T>
QCoro::Task<void> awaitDetached(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logDetachedTaskFailure(std::current_exception());
    }
}

} // namespace detail

// Runs a coroutine nobody awaits (a click handler, a page's first load) to its end; what
// escapes it is logged instead of vanishing with the task.
template <class T>
void fireAndForget(QCoro::Task<T>&& task)
{
    detail::awaitDetached(std::move(task));
}
