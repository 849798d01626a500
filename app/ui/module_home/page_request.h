#pragma once

#include "core/base/busy_scope.h"
#include "core/l10n/app_text.h"
#include "ui/module_home/failed_write.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>
#include <QString>
#include <QCoroTask>

#include <exception>
#include <type_traits>
#include <utility>

// How a page's request ended.
enum class PageRequestEnd {
    done,       // answered, and the page took the answer over
    refused,    // the module's refusal, shown
    unanswered, // a failure that leaves the outcome unknown (failedWrite), shown: re-read
    pageClosed, // the page went away meanwhile and was not touched again
};

// Sends the request of a page's action, made just now while the page was not busy. The page
// shows busy (`busyFlag` set, then `render`) until the request ends. Answered, and the page still
// there, `done(result, busy)` takes the answer over, a coroutine or not: it clears the flag
// (`busy.release()`) before it shows the new state, or keeps it for a page that closes; the flag
// clears when it returns otherwise. When the request or `done` fails, the page shows idle again
// and, in the snack bar, what `failedWrite` says of it (`unansweredKey` for any failure but the
// `ModuleError`, another module's error too); on `unanswered` the caller re-reads. Nothing of a
// page destroyed meanwhile is touched; `done` guards its own awaits.
//
// `done` may capture the page and plain values but nothing that owns memory: built inside a
// co_await expression, it is destroyed twice by GCC 12.
template <class ModuleError, class Page, class Result, class Done>
QCoro::Task<PageRequestEnd> sendPageRequest(Page* page, bool& busyFlag, void (Page::*render)(),
                                            QCoro::Task<Result> request, const char* unansweredKey, Done done)
{
    QPointer<Page> self(page);
    BusyScope busy(page, busyFlag);
    (page->*render)();
    SnackBar::Words failure;
    PageRequestEnd end = PageRequestEnd::refused;
    try {
        Result answer = co_await std::move(request);
        if (!self) {
            co_return PageRequestEnd::pageClosed;
        }
        if constexpr (std::is_void_v<std::invoke_result_t<Done&, Result, BusyScope&>>) {
            done(std::move(answer), busy);
        } else {
            co_await done(std::move(answer), busy);
        }
        co_return PageRequestEnd::done;
    } catch (const std::exception& error) {
        const FailedWrite failed = failedWrite<ModuleError>(error, unansweredKey);
        failure = failed.words;
        end = failed.outcomeUnknown ? PageRequestEnd::unanswered : PageRequestEnd::refused;
    }
    if (!self) {
        co_return PageRequestEnd::pageClosed;
    }
    busy.release();
    (page->*render)();
    SnackBar::show(page, failure);
    co_return end;
}
