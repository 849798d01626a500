#pragma once

#include "core/base/busy_scope.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/order_ng_ledger.h"
#include "core/exception/run_order_reads.h"
#include "core/jobs/work_order_ng_read.h"
#include "core/l10n/app_text.h"
#include "ui/toolkit/named_label.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QBoxLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

template <class Payload>
class RunOrderFollower;

// Proof that no NG write of the order waits for a read, as a run's screen gets it from its
// follower (RunOrderFollower::ngSettled) right before a send that depends on the NG: the core's
// pass, which the client's completion or NG write takes, and whether the gate's read just named
// an entry.
class NgSettled {
public:
    NgSettled(NgSettled&&) = default;
    NgSettled& operator=(NgSettled&&) = default;

    // The gate's own read named the entry that waited just now: a send that asks the user nothing
    // before it closes the run stops there, so that the user reads what the server holds (and may
    // enter the entry again) first.
    bool named() const { return _named; }

    // The pass the client's request spends.
    NgGatePass pass() && { return std::move(_pass); }

private:
    NgSettled(NgGatePass pass, bool named)
        : _pass(std::move(pass))
        , _named(named)
    {
    }
    template <class Payload>
    friend class RunOrderFollower;

    NgGatePass _pass;
    bool _named = false;
};

// How a run's screen (production run, setup stage or sample) follows the work order it shows:
// every read of the order stamped as it leaves and shown only when it left after the order's last
// write (which the clients mark as it leaves) and after the answer last shown (RunOrderReads); the
// order's NG writes of unknown outcome (the station's OrderNgLedger, whichever screen lost them)
// settled by the first such read, which names them in the snack bar and in the outcome line (kept
// until the answer of the next write or the NG screen opening, in a room kept for it so that no
// button moves); a read first when the
// screen opens while one waits; and the gate before anything that depends on the NG is sent.
// `Payload` is the module's state of the order, with its `ngRecords`.
template <class Payload>
class RunOrderFollower {
public:
    using Lookup = std::function<QCoro::Task<Payload>()>;
    using Show = std::function<QCoro::Task<void>(Payload)>;

    // `lookup` reads the order, `show` takes an answer over and shows it; `busy` and `render` are
    // the page's, for the gate's read.
    RunOrderFollower(QWidget* page, NgOrder order, bool& busy, std::function<void()> render, Lookup lookup, Show show)
        : _page(page)
        , _busy(busy)
        , _render(std::move(render))
        , _lookup(std::move(lookup))
        , _show(std::move(show))
        , _reads(std::move(order))
    {
    }

    // The screen opened for the order: while an NG write of it waits (also one lost on another
    // screen, before a sign-out or before the client started again), the order is read first, with
    // the screen busy, and the read names the entry.
    QCoro::Task<void> opened()
    {
        QPointer<QWidget> page(_page);
        co_await OrderNgLedger::instance().restored();
        if (page && _reads.ngUnknown()) {
            co_await ngSettled();
        }
    }

    // The line that says what a read found of an NG entry, at the end of `layout`: two lines high
    // whether it says something or not, so that nothing under it moves when it does.
    // It words what it says anew when the screen's texts arrive after it spoke.
    void addOutcomeLine(QBoxLayout* layout)
    {
        _line = addNamedLabel(layout, "outcomeLine", 15, QFont::Bold, ThemeColor::badgeText);
        _line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        _line->setMaximumLines(2);
        _line->setMinimumHeight(_line->maximumHeight());
        AppText::followChanges(_line, [this] {
            if (_words) {
                _line->setText(_words());
            }
        });
    }

    // Reads the order (throws as the look-up does): its answer, once what it says of an NG entry
    // that waited is told, when it may be shown; none when it came too late or the screen went.
    // An answer `wanted` declines is not taken: it settles nothing and leaves later reads fresh.
    QCoro::Task<std::optional<Payload>> take(std::function<bool(const Payload&)> wanted = {})
    {
        QPointer<QWidget> page(_page);
        const RunOrderReads::Stamp stamp = _reads.readSent();
        Payload payload = co_await _lookup();
        if (!page || (wanted && !wanted(payload)) || !_reads.take(stamp)) {
            co_return std::nullopt;
        }
        _dropWordBeforeWrite();
        _settle(stamp, payload);
        co_return payload;
    }

    // take() and shows the answer: true when it was shown.
    QCoro::Task<bool> read()
    {
        QPointer<QWidget> page(_page);
        std::optional<Payload> payload = co_await take();
        if (!page || !payload) {
            co_return false;
        }
        co_await _show(std::move(*payload));
        co_return true;
    }

    // The answer of a write sent just now. Only a read settles an NG write of unknown outcome.
    QCoro::Task<void> showAnswer(Payload payload)
    {
        _dropWordBeforeWrite();
        co_await _show(std::move(payload));
    }

    // Says what the server was found to hold, in the outcome line and in the snack bar, each worded
    // anew when the texts the screen asked for come: the answer of a read may come first.
    void tell(std::function<QString()> words)
    {
        _say(words);
        SnackBar::show(_page, std::move(words));
    }

    // The NG screen opens over the screen: the last word goes.
    void ngScreenOpens() { _silence(); }

    // The NG screen closed: with an entry of the order whose outcome is unknown, the outcome read
    // for at once; else after its writes, with the order it read or wrote, and what it said (over
    // itself, as it closed) of a lost write its own read found applied, kept in the line.
    QCoro::Task<void> ngScreenClosed(std::optional<Payload> payload, QString foundApplied)
    {
        if (_reads.ngUnknown()) {
            co_await ngSettled();
            co_return;
        }
        // What it read or wrote stands: reads that left before are stale.
        _reads.ngScreenClosed();
        _say([foundApplied] { return foundApplied; });
        if (payload) {
            co_await showAnswer(std::move(*payload));
        }
    }

    // An NG entry of the order waits for a read: nothing that depends on the NG may be sent.
    bool ngUnknown() const { return _reads.ngUnknown(); }

    const NgOrder& order() const { return _reads.order(); }

    // The gate before a send that depends on the NG: while an entry waits, the order is read with
    // the screen busy. The proof to send with once the outcome is known; none, with the connection's
    // failure shown, while it is not: a failed read, or an answer older than a write, settles nothing.
    QCoro::Task<std::optional<NgSettled>> ngSettled()
    {
        QPointer<QWidget> page(_page);
        OrderNgLedger& ledger = OrderNgLedger::instance();
        co_await ledger.restored();
        if (!page) {
            co_return std::nullopt;
        }
        if (std::optional<NgGatePass> pass = ledger.pass(_reads.order())) {
            co_return NgSettled(std::move(*pass), false);
        }
        BusyScope busy(page, _busy);
        _render();
        try {
            co_await read();
            // A batch's end or correction is judged by the work order's detail, not the look-up.
            if (page) {
                std::vector<SettledNgWrite> batches = co_await settleLostBatchWrites(_reads.order(), page.data());
                if (page && !batches.empty()) {
                    tell([batches = std::move(batches)] { return ngSettledText(batches); });
                }
            }
        } catch (const std::exception&) {
            // The refresh, or the user's next step, reads again.
        }
        if (!page) {
            co_return std::nullopt;
        }
        busy.release();
        _render();
        std::optional<NgGatePass> pass = ledger.pass(_reads.order());
        if (!pass) {
            SnackBar::show(_page, [] { return appText("system_connection_failed"); });
            co_return std::nullopt;
        }
        co_return NgSettled(std::move(*pass), true);
    }

private:
    // The outcome line says `words` until the answer of a write of the order left after it.
    void _say(std::function<QString()> words)
    {
        _words = std::move(words);
        _line->setText(_words ? _words() : QString());
        _saidAt = OrderNgLedger::instance().lastWrite(_reads.order());
    }
    void _silence()
    {
        _words = {};
        _line->clear();
    }
    // A write of the order left since the line spoke (the clients mark it): its word is old.
    void _dropWordBeforeWrite()
    {
        if (OrderNgLedger::instance().lastWrite(_reads.order()) > _saidAt) {
            _silence();
        }
    }

    void _settle(RunOrderReads::Stamp stamp, const Payload& payload)
    {
        std::vector<SettledNgWrite> settled = _reads.settle(stamp, payload.ngRecords);
        if (!settled.empty()) {
            tell([settled = std::move(settled)] { return ngSettledText(settled); });
        }
    }

    QWidget* const _page;
    bool& _busy;
    const std::function<void()> _render;
    const Lookup _lookup;
    const Show _show;
    RunOrderReads _reads;
    PlainTextLabel* _line = nullptr;
    std::function<QString()> _words; // what the line says, worded as it is drawn
    OrderNgLedger::Stamp _saidAt = 0;
};
