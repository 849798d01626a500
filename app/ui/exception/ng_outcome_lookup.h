#pragma once

#include "core/base/busy_scope.h"
#include "core/exception/run_order_reads.h"
#include "core/l10n/app_text.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>
#include <QCoroTask>

#include <exception>

// A run's screen (production run, setup stage or sample) before it sends anything that depends on
// the NG: while an entry the NG screen left with its outcome unknown waits, the order is read
// (`readOrder`, which stamps the read and judges the entry by it when its answer is taken) with the
// screen busy. True once the outcome is known; false, with the connection's failure shown, while it
// is not: a failed read, or an answer older than a write, settles nothing.
template <class Page>
QCoro::Task<bool> ngOutcomeKnown(Page* page, const RunOrderReads& reads, bool& busyFlag, void (Page::*render)(),
                                 QCoro::Task<bool> (Page::*readOrder)())
{
    if (!reads.ngUnknown()) {
        co_return true;
    }
    QPointer<Page> self(page);
    BusyScope busy(page, busyFlag);
    (page->*render)();
    try {
        co_await (page->*readOrder)();
    } catch (const std::exception&) {
        // The refresh, or the user's next step, reads again.
    }
    if (!self) {
        co_return false;
    }
    busy.release();
    (page->*render)();
    if (reads.ngUnknown()) {
        SnackBar::show(page, appText("system_connection_failed"));
        co_return false;
    }
    co_return true;
}
