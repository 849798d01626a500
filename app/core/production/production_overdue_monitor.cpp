/*
 * Asks the server at intervals which production runs are due or overdue and shows one reminder for
 * those not snoozed. A check picks the worst stage of each run, drops snoozed runs and hands the
 * rest to the alert; what cannot be shown is queued and tried again soon, on resume and at the
 * next check. Shown runs are snoozed in memory and in the store. The checks are coroutines sharing
 * flags, so after a wait they test that the monitor still exists and that its run number is
 * unchanged; stopping raises that number. File-level state holds the current monitor, the gate
 * record and the timing.
 */
#include "core/production/production_overdue_monitor.h"

#include "core/base/clock.h"
#include "core/base/diagnostic_line.h"
#include "core/base/fire_and_forget.h"
#include "core/base/taipei_time.h"
#include "core/l10n/app_text.h"
#include "core/production/overdue_reminder_screen.h"
#include "core/production/overdue_reminder_stage.h"
#include "core/production/overdue_snooze_store.h"
#include "core/production/production_api.h"
#include "core/production/production_language_keys.h"
#include "core/production/production_reminder_refresh.h"

#include <QSet>
#include <QTimer>
#include <QCoroTimer>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// A QPointer, so it turns null by itself when the monitor is destroyed.
QPointer<ProductionOverdueMonitor> gCurrent;
ProductionOverdueGateInfo gGate;
ProductionOverdueMonitor::Timing gTiming = ProductionOverdueMonitor::kTiming;

// Whole seconds from now to the end, toward zero; negative once the end has passed.
long long secondsUntil(const QDateTime& end)
{
    return (end.toMSecsSinceEpoch() - taipeiWallClockNow().toMSecsSinceEpoch()) / 1000;
}

// The text carries no offset, so the time is converted to Taipei time first.
QString isoTaipei(const QDateTime& time)
{
    return toTaipeiWallClock(time).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

// Empty until assigned; calling an empty std::function throws, so it has to be tested first.
std::function<void(const QString& event)> overdueMonitorEnsureHook;

// The period is read in start(), so it must be set before that; the wait steps are read at each
// wait.
void ProductionOverdueMonitor::setTimingForTests(Timing timing)
{
    gTiming = timing;
}

ProductionOverdueMonitor::ProductionOverdueMonitor(QString language, OpenProduction onOpenProduction, QString cookie,
                                                   QString userKey, QObject* parent)
    : QObject(parent)
    , _language(std::move(language))
    , _onOpenProduction(std::move(onOpenProduction))
    , _cookie(std::move(cookie))
    , _userKey(std::move(userKey))
{
}

// Stored snoozes stay, so the user's next monitor still honours them.
ProductionOverdueMonitor::~ProductionOverdueMonitor()
{
    stopKeepingSnooze();
}

void ProductionOverdueMonitor::start()
{
    // Makes a second start() a clean restart without a second timer or listener. It has to come
    // first, because it clears _started and raises the run number captured below.
    stopKeepingSnooze();
    _started = true;
    gCurrent = this;
    gGate.notStartedReason.clear();

    QPointer<ProductionOverdueMonitor> self(this);
    _lifecycleConnection = OverdueReminderScreen::instance().observeLifecycle(this, [self](const QString& state) {
        if (self) {
            self->didChangeAppLifecycleState(state);
        }
    });
    const int runNumber = _runNumber;
    // Runs from the event loop, after the first check may have begun. That check still honours
    // stored snoozes, since _isSnoozed falls back on the store.
    QTimer::singleShot(0, this, [this, runNumber] {
        if (!_sameRun(runNumber)) {
            return;
        }
        const QMap<long long, QDateTime> stored = OverdueSnoozeStore::entriesForUser(_userKey);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            _snoozeUntil.insert(it.key(), it.value());
        }
    });
    _refreshListener = ProductionReminderRefresh::addListener([self] {
        if (self) {
            self->_onRefresh();
        }
    });
    _lifecycleHooks = createOverdueLifecycleHooks();
    _documentHidden = false;

    _timer = new QTimer(this);
    _timer->setInterval(gTiming.period);
    connect(_timer, &QTimer::timeout, this, [this] { fireAndForget(_tick(QStringLiteral("periodic"))); });
    _timer->start();
    // Checks at once instead of waiting a full period; _started must already be true or the check
    // would leave immediately.
    fireAndForget(_tick(QStringLiteral("start")));
}

// Performs one check. Each early exit notes its cause in _skipReason for the diagnostics, and the
// event is taken by value because the coroutine outlives the caller's string.
QCoro::Task<void> ProductionOverdueMonitor::_tick(QString event)
{
    _lastCheckReason = event;
    if (!_started) {
        _skipReason = QStringLiteral("monitor_not_started");
        co_return;
    }
    if (_background) {
        _skipReason = QStringLiteral("background_blocked");
        co_return;
    }
    if (_tickInFlight) {
        _skipReason = QStringLiteral("tick_in_flight");
        co_return;
    }
    if (_dialogOpen) {
        _skipReason = QStringLiteral("dialog_open");
        co_return;
    }
    // The pointer tells whether the monitor was destroyed during a wait, the run number whether it
    // was stopped or restarted. The pointer has to be tested first, as the number is a member.
    QPointer<ProductionOverdueMonitor> self(this);
    const int runNumber = _runNumber;
    // Queued reminders go first; if they are shown, this check asks the server nothing.
    if (!_pending.empty()) {
        const bool shown = co_await _flushPending();
        if (!self || shown) {
            co_return;
        }
        // The flush may have waited for a screen: another check may have begun meanwhile.
        if (!_sameRun(runNumber) || _tickInFlight || _dialogOpen) {
            co_return;
        }
    }

    // Set only after the flush, with no wait since the test above, so two checks cannot both pass.
    _tickInFlight = true;
    _lastCheckAt = taipeiWallClockNow();
    try {
        const ProductionApi api(_cookie, _language);
        const ProductionOverdueActiveResult result = co_await api.overdueActive();
        if (!self) {
            co_return;
        }
        // Signed out (or stopped) while the server answered: nobody to remind.
        if (!_sameRun(runNumber)) {
            _skipReason = QStringLiteral("monitor_not_started");
            co_return;
        }
        _apiOk = true;
        _apiError.clear();
        _incompleteCount = result.incompleteCount;

        Events events;
        QSet<long long> seen;
        long long withStage = 0;
        for (const ProductionOverdueRun& run : result.runs) {
            // A run without a positive number could not be snoozed and would come back at each
            // check. For runs 5, 5, 0 and 7, all with a stage and 5 snoozed, withStage becomes 2
            // and only 7 is an event.
            if (run.runId < 1 || seen.contains(run.runId)) {
                continue;
            }
            seen.insert(run.runId);
            const QString stage = _mostSevereStage(run);
            if (stage.isEmpty()) {
                continue;
            }
            // Counted before the snooze test, so that an empty result can be told apart as nothing
            // overdue or merely cooling down.
            ++withStage;
            if (!_isSnoozed(run.runId)) {
                events.push_back({run, stage});
            }
        }
        _overdueCount = result.overdueCount > 0 ? result.overdueCount : withStage;

        if (events.empty()) {
            _skipReason = withStage == 0
                ? QStringLiteral("no_overdue_from_api event=") + event
                : QStringLiteral("cooling_down event=") + event + QLatin1Char(' ') + _coolingDownList();
            // This return skips the reset at the end, so the flag is cleared here; otherwise later
            // checks would stop at "tick_in_flight".
            _tickInFlight = false;
            co_return;
        }

        co_await AppText::load(_language, productionTextKeys());
        if (!self) {
            co_return;
        }
        bool stoppedMeanwhile = false;
        // Named, not built inside the co_await: GCC 12 would destroy it twice.
        const std::function<Events()> eventsNow = [this, runNumber, &events, &stoppedMeanwhile]() -> Events {
            stoppedMeanwhile = !_sameRun(runNumber);
            // With another dialog open the list is empty, the alert reports false and the events
            // are queued below. The captured locals stay valid because this coroutine waits for
            // the alert.
            return stoppedMeanwhile || _dialogOpen ? Events() : events;
        };
        const bool shown = co_await _showAlert(eventsNow);
        if (!self) {
            co_return;
        }
        if (stoppedMeanwhile || !_sameRun(runNumber)) {
            _skipReason = QStringLiteral("monitor_not_started");
            co_return;
        }
        if (shown) {
            _skipReason.clear();
        } else {
            _queuePending(events);
            _skipReason = QStringLiteral("dialog_context_unavailable_pending");
            fireAndForget(_retryShowSoon());
        }
    } catch (const ProductionApiException& refused) {
        if (self && _sameRun(runNumber)) {
            _apiOk = false;
            _apiError = refused.messageKey;
            _skipReason = QStringLiteral("api_error");
        }
    } catch (const std::exception& failure) {
        if (self && _sameRun(runNumber)) {
            _apiOk = false;
            _apiError = failureTypeName(failure);
            _skipReason = QStringLiteral("api_error");
        }
    }
    // After a stop the flag was already cleared and may now belong to a newer run, so an old check
    // leaves it alone.
    if (self && _sameRun(runNumber)) {
        _tickInFlight = false;
    }
}

// Severity decides, not the server's order: with "due" as the reminder stage and the ten-minute
// delay among the reached ones, the delay wins. Without a known stage, a passed expected end
// counts as due; an empty result means no reminder.
QString ProductionOverdueMonitor::_mostSevereStage(const ProductionOverdueRun& run)
{
    QStringList candidates;
    if (!run.reminderStage.isEmpty()) {
        candidates << run.reminderStage;
    }
    candidates << run.reachedStages;
    for (const QString& stage : {kReminderOverdue20, kReminderDelay10, kReminderDue}) {
        if (candidates.contains(stage)) {
            return stage;
        }
    }
    return isExpectedEndReachedTaipei(run.expectedEndAt) ? kReminderDue : QString();
}

// Not a plain lookup: memory is asked before the store, a stored end is copied into memory, and an
// expired one is removed from both. At the exact end the run still counts as snoozed.
bool ProductionOverdueMonitor::_isSnoozed(long long runId)
{
    std::optional<QDateTime> until;
    if (const auto it = _snoozeUntil.constFind(runId); it != _snoozeUntil.cend()) {
        until = it.value();
    } else {
        until = OverdueSnoozeStore::getUntil(_userKey, runId);
    }
    if (!until) {
        return false;
    }
    if (taipeiWallClockNow() > *until) {
        _snoozeUntil.remove(runId);
        OverdueSnoozeStore::removeRun(_userKey, runId);
        return false;
    }
    _snoozeUntil.insert(runId, *until);
    return true;
}

void ProductionOverdueMonitor::_snooze(long long runId)
{
    if (runId <= 0) {
        return;
    }
    const QDateTime now = taipeiWallClockNow();
    const QDateTime until = now.addSecs(kSnooze.count());
    _snoozeUntil.insert(runId, until);
    _shownAt.insert(runId, now);
    _lastShownRunId = runId;
    _lastShownAt = now;
    OverdueSnoozeStore::setUntil(_userKey, runId, until);
}

// Waits for a navigator, then asks eventsNow again, since runs may have been snoozed or the
// monitor stopped meanwhile. Returns false if nothing was shown.
QCoro::Task<bool> ProductionOverdueMonitor::_showAlert(std::function<Events()> eventsNow)
{
    QPointer<ProductionOverdueMonitor> self(this);
    const int runNumber = _runNumber;
    bool placeFound = false;
    // The waits grow from one to six steps, so the navigator is looked for after 0, 1, 3, 6, 10
    // and 15 steps, plus the frames.
    for (int n = 0; n < 6; ++n) {
        if (navigatorAvailable()) {
            placeFound = true;
            break;
        }
        co_await OverdueReminderScreen::instance().afterNextFrame();
        if (!self) {
            co_return false;
        }
        co_await QCoro::sleepFor(gTiming.showWaitStep * (n + 1));
        // The pointer is tested first because eventsNow uses the monitor.
        if (!self || eventsNow().empty()) {
            co_return false;
        }
    }
    if (!placeFound) {
        co_return false;
    }
    const Events events = eventsNow();
    if (events.empty()) {
        co_return false;
    }

    // No wait lies between asking for the events and setting this flag, so of two alerts waiting
    // for a screen only one opens.
    _dialogOpen = true;
    std::vector<ProductionOverdueRun> runs;
    QStringList stages;
    for (const ReminderEvent& event : events) {
        runs.push_back(event.run);
        stages << event.stage;
    }
    std::optional<ProductionOverdueRun> single;
    // Only a lone run is passed to the callback; with several it receives an empty optional.
    if (events.size() == 1 && events.front().run.runId > 0) {
        single = events.front().run;
    }
    const std::function<void()> openProduction = [self, runNumber, single] {
        // A reminder outliving its session opens nothing.
        if (self && self->_runNumber == runNumber && self->_onOpenProduction) {
            self->_onOpenProduction(single);
        }
    };
    bool shown = false;
    try {
        shown = co_await OverdueReminderScreen::instance().showReminder(std::move(runs), stages, openProduction);
    } catch (...) {
        if (self && _runNumber == runNumber) {
            _dialogOpen = false;
        }
        throw;
    }
    // After a stop the flag may belong to a newer run, and no snooze is written for the ended
    // session.
    if (!self || _runNumber != runNumber) {
        co_return shown;
    }
    if (shown) {
        for (const ReminderEvent& event : events) {
            _snooze(event.run.runId);
        }
    }
    _dialogOpen = false;
    co_return shown;
}

// Keeps one entry per run: if run 7 is queued as due and arrives again as delayed, the newer entry
// takes its place.
void ProductionOverdueMonitor::_queuePending(const Events& events)
{
    for (const ReminderEvent& event : events) {
        const auto queued = std::find_if(_pending.begin(), _pending.end(), [&](const ReminderEvent& entry) {
            return entry.run.runId == event.run.runId;
        });
        if (queued != _pending.end()) {
            *queued = event;
        } else {
            _pending.push_back(event);
        }
    }
}

ProductionOverdueMonitor::Events ProductionOverdueMonitor::_duePending()
{
    Events due;
    for (const ReminderEvent& event : _pending) {
        if (!_isSnoozed(event.run.runId)) {
            due.push_back(event);
        }
    }
    return due;
}

QCoro::Task<bool> ProductionOverdueMonitor::_flushPending()
{
    if (_pending.empty() || _dialogOpen || _background) {
        co_return false;
    }
    // Snoozed entries need no reminder, so the queue is dropped; the false result lets a running
    // check go on to the server.
    if (_duePending().empty()) {
        _pending.clear();
        _skipReason = QStringLiteral("pending_all_cooling");
        co_return false;
    }
    QPointer<ProductionOverdueMonitor> self(this);
    const int runNumber = _runNumber;
    // Another flush may have shown the queue while this one waited for a screen.
    const std::function<Events()> eventsNow = [this, runNumber] {
        return !_sameRun(runNumber) || _dialogOpen || _pending.empty() ? Events() : _duePending();
    };
    const bool shown = co_await _showAlert(eventsNow);
    if (!self || !_sameRun(runNumber)) {
        co_return false;
    }
    if (shown) {
        // Clears snoozed entries too; a run that is still overdue returns with a later server
        // reply.
        _pending.clear();
        _skipReason.clear();
    }
    co_return shown;
}

QCoro::Task<void> ProductionOverdueMonitor::_retryShowSoon()
{
    QPointer<ProductionOverdueMonitor> self(this);
    const int runNumber = _runNumber;
    // Up to eight rounds, waiting one to eight steps, 36 in all besides the flushes' own waits.
    // What remains queued is tried by the next check.
    for (int n = 0; n < 8; ++n) {
        co_await OverdueReminderScreen::instance().afterNextFrame();
        if (!self) {
            co_return;
        }
        co_await QCoro::sleepFor(gTiming.retryWaitStep * (n + 1));
        if (!self || !_sameRun(runNumber) || _dialogOpen || _background || _pending.empty()) {
            co_return;
        }
        const bool shown = co_await _flushPending();
        if (!self || shown) {
            co_return;
        }
    }
}

void ProductionOverdueMonitor::_onRefresh()
{
    if (const std::optional<long long> runId = ProductionReminderRefresh::lastRunId(); runId && *runId > 0) {
        // The snooze has to leave both memory and store, or _isSnoozed would find it again in the
        // store and keep the run silent.
        _snoozeUntil.remove(*runId);
        _shownAt.remove(*runId);
        OverdueSnoozeStore::removeRun(_userKey, *runId);
    }
    fireAndForget(_tick(QStringLiteral("reminder_refresh")));
}

QString ProductionOverdueMonitor::_coolingDownList() const
{
    QStringList entries;
    for (auto it = _snoozeUntil.cbegin(); it != _snoozeUntil.cend(); ++it) {
        entries << QStringLiteral("run#%1 remain=%2s").arg(it.key()).arg(secondsUntil(it.value()));
    }
    return entries.join(QStringLiteral(", "));
}

void ProductionOverdueMonitor::didChangeAppLifecycleState(const QString& state)
{
    _lifecycle = state;
    _lastEvent = QStringLiteral("lifecycle_") + state;
    _lastEventAt = taipeiWallClockNow();
    if (state == QLatin1String("resumed")) {
        _background = false;
        _documentHidden = false;
        // The flush starts first: if it opens the dialog at once, the check after it stops at
        // _dialogOpen. The "inactive" state changes neither flag.
        fireAndForget(_flushPending());
        fireAndForget(_tick(QStringLiteral("lifecycle_resumed")));
    } else if (state == QLatin1String("paused") || state == QLatin1String("hidden")
               || state == QLatin1String("detached")) {
        _background = true;
    }
}

void ProductionOverdueMonitor::stopKeepingSnooze()
{
    // A newer monitor may have registered itself; only its own entry is taken back.
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
    if (_started) {
        QObject::disconnect(_lifecycleConnection);
    }
    if (_refreshListener != 0) {
        ProductionReminderRefresh::removeListener(std::exchange(_refreshListener, 0));
    }
    _lifecycleHooks.reset();
    _started = false;
    // Coroutines still waiting see the changed number and leave without touching the flags, which
    // is why those are reset here.
    ++_runNumber;
    if (_timer) {
        _timer->stop();
        // Deleted later, since the stop may come from within the timer's own signal.
        _timer->deleteLater();
        _timer = nullptr;
    }
    _pending.clear();
    _tickInFlight = false;
    _dialogOpen = false;
    _background = false;
    _documentHidden = false;
}

void ProductionOverdueMonitor::stop()
{
    stopKeepingSnooze();
    _snoozeUntil.clear();
    _shownAt.clear();
}

QCoro::Task<void> ProductionOverdueMonitor::stopAndClearUserSnooze()
{
    // Stopping first raises the run number, so an alert still open cannot write a snooze after the
    // store is cleared.
    stop();
    OverdueSnoozeStore::clearUser(_userKey);
    co_return;
}

ProductionOverdueDiagSnapshot ProductionOverdueMonitor::diagnostics()
{
    const QDateTime now = taipeiWallClockNow();
    for (auto it = _snoozeUntil.begin(); it != _snoozeUntil.end();) {
        // Removes expired snoozes from memory only; erase returns the next entry, so the loop
        // advances either way.
        it = it.value() < now ? _snoozeUntil.erase(it) : std::next(it);
    }
    std::optional<QDateTime> nextAllowAt;
    QStringList details;
    for (auto it = _snoozeUntil.cbegin(); it != _snoozeUntil.cend(); ++it) {
        // Keeps the earliest end: of 10:05 and 10:20 it reports 10:05.
        if (!nextAllowAt || it.value() < *nextAllowAt) {
            nextAllowAt = it.value();
        }
        QString detail = QStringLiteral("run#%1 next=%2 remain=%3s")
                             .arg(it.key())
                             .arg(isoTaipei(it.value()))
                             .arg(secondsUntil(it.value()));
        // A snooze read from the store has no shown time here.
        if (const auto shown = _shownAt.constFind(it.key()); shown != _shownAt.cend()) {
            detail += QStringLiteral(" shown=") + isoTaipei(shown.value());
        }
        details << detail;
    }
    const QString hooksDetail = _lifecycleHooks ? _lifecycleHooks->detail : QString();
    return ProductionOverdueDiagSnapshot{
        .started = _started,
        .paused = _background,
        .documentHidden = _documentHidden,
        .tickInFlight = _tickInFlight,
        .dialogOpen = _dialogOpen,
        .lifecycle = _lifecycle.isEmpty() ? QStringLiteral("unknown") : _lifecycle,
        .visibility = createOverdueLifecycleHooks().mode,
        .lastEvent = _lastEvent.isEmpty() ? hooksDetail : _lastEvent,
        .lastEventAt = _lastEventAt,
        .lastCheckAt = _lastCheckAt,
        .lastCheckReason = _lastCheckReason,
        .apiOk = _apiOk,
        .apiError = _apiError,
        .incompleteCount = _incompleteCount,
        .overdueCount = _overdueCount,
        .skipReason = _skipReason,
        .snoozedCount = static_cast<long long>(_snoozeUntil.size()),
        .nextAllowAt = nextAllowAt,
        .periodSeconds = std::chrono::duration_cast<std::chrono::seconds>(kTiming.period).count(),
        .pendingCount = static_cast<long long>(_pending.size()),
        .snoozeDetails = details.isEmpty() ? QStringLiteral("-") : details.join(QStringLiteral(" | ")),
        .lastShownRunId = _lastShownRunId,
        .lastShownAt = _lastShownAt,
    };
}

ProductionOverdueMonitor* ProductionOverdueMonitor::current()
{
    return gCurrent.data();
}

bool ProductionOverdueMonitor::navigatorAvailable()
{
    return OverdueReminderScreen::instance().navigatorAvailable();
}

void ProductionOverdueMonitor::updateGate(const ProductionOverdueGate& gate)
{
    // Replaces the whole record, whereas clearGate() resets only the fields it names.
    gGate = ProductionOverdueGateInfo{gate, taipeiWallClockNow()};
}

void ProductionOverdueMonitor::clearGate()
{
    gGate.loggedIn = false;
    gGate.permissionsReady = false;
    gGate.hasReminderPermission = false;
    gGate.cookiePresent = false;
    gGate.sessionUsable = false;
    gGate.role.clear();
    gGate.identity.clear();
    gGate.notStartedReason = QStringLiteral("logged_out");
    gGate.lastEnsureEvent = QStringLiteral("logout");
    gGate.lastEnsureAt = taipeiWallClockNow();
}

ProductionOverdueGateInfo ProductionOverdueMonitor::gateInfo()
{
    return gGate;
}
