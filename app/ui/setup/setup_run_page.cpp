/*
 * Follows one run of a work order on a machine, leaving the drawing and the choice of the run to
 * the derived page. What the server answers is taken over through _refresh(), which replaces
 * _payload, rearms the timer, draws, and then asks for the machine's fault and draws again. Writes
 * share _busy, which the buttons are drawn by, so it has to be released before the draw that
 * should enable them. The coroutines may outlive the page, so they test a QPointer after a wait
 * before touching a member.
 */
#include "ui/setup/setup_run_page.h"

#include "core/auth/machine_fault_rights.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/ng_lost_write.h"
#include "core/l10n/app_text.h"
#include "core/machine_fault/asked_machine_fault.h"
#include "core/machines/machine_catalog.h"
#include "core/setup/setup_machines.h"
#include "core/setup/setup_write_outcome.h"
#include "ui/machine_fault/machine_fault_banner.h"
#include "ui/machine_fault/machine_fault_confirm.h"
#include "ui/module_home/module_screen_column.h"
#include "ui/module_home/page_request.h"
#include "ui/module_home/step_button.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/setup/setup_machine_dropdown.h"
#include "ui/setup/setup_ng_page.h"
#include "ui/toolkit/named_label.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

std::chrono::milliseconds s_setupRunRefreshPeriod = SetupRunPage::kRefreshPeriod;
// _sendCompletion() compares the failure key with this one to tell a completion that was done from
// one that was not.
const QString kRefreshFailed = QStringLiteral("setup_refresh_failed");

} // namespace

void SetupRunPage::setRefreshPeriodForTests(std::chrono::milliseconds period)
{
    s_setupRunRefreshPeriod = period;
}

const QStringList& SetupRunPage::textKeys()
{
    return ngEntrySettledTextKeys();
}

// The follower is built from _payload, since the parameter has been moved from by then; this
// relies on _payload being declared before _follow. _selectedMachine starts as the fixed machine,
// so a scanned machine needs no pick. The timer only gets its period here: starting it asks
// _runIn(), which is still pure virtual while this constructor runs, so the derived constructor
// calls _begin() at its end.
SetupRunPage::SetupRunPage(const SetupApi& api, SetupPayload payload, std::optional<QString> fixedMachine,
                           QString backTarget, const Session& session, QWidget* parent)
    : QWidget(parent)
    , _api(api)
    , _payload(std::move(payload))
    , _fixedMachine(std::move(fixedMachine))
    , _backTarget(std::move(backTarget))

    , _session(session)
    , _faultApi(api.cookie(), api.language())
    , _selectedMachine(_fixedMachine)
    , _follow(
          this, NgOrder::setup(_payload.job.controlNo), _busy, [this] { _render(); },
          [this] { return _api.lookup(_payload.job.controlNo); },
          [this](SetupPayload answer) { return _refresh(std::move(answer)); })
{
    _timer.setInterval(s_setupRunRefreshPeriod);
    connect(&_timer, &QTimer::timeout, this, [this] { fireAndForget(_reloadDuration()); });
}

// Draws the payload in hand first, without waiting for the server. The coroutines are started and
// not awaited; _syncFault() and _loadTexts() draw again when they are through, so every widget
// _render() touches must exist before this call.
void SetupRunPage::_begin()
{
    _syncTimer();
    _render();
    fireAndForget(_syncFault());
    fireAndForget(_loadTexts());
    // An NG entry of the order that waits, from any screen or an earlier run, is read for first.
    fireAndForget(_follow.opened());
}

QCoro::Task<void> SetupRunPage::_loadTexts()
{
    QPointer<SetupRunPage> self(this);
    co_await AppText::load(_api.language(), textKeys());
    if (self) {
        _render();
    }
}

// A payload without a run counts as not in progress, so callers need no null test of their own.
bool SetupRunPage::_runInProgress() const
{
    return _run() && _run()->status == QLatin1String("in_progress");
}

bool SetupRunPage::_timingPaused() const
{
    return _run() && _run()->timingPaused;
}

// The two locks come by different ways: the pause arrives with the payload, the fault by
// _syncFault(). Between the first draw of _refresh() and the end of its fault sync, the fault is
// still the earlier one.
bool SetupRunPage::_setupLocked() const
{
    return _shownFault.active || _timingPaused();
}

// The run's own machine wins, then the fixed one, then the picked one. With a run on M2 and M1
// scanned the answer is M2; with no run, nothing scanned and " M1 " picked it is M1. An empty
// result means no machine is known, and the fault actions then send nothing.
QString SetupRunPage::_faultMachineCode() const
{
    if (_run() && !_run()->machineNo.isEmpty()) {
        return _run()->machineNo;
    }
    return _fixedMachine.value_or(_selectedMachine.value_or(QString())).trimmed();
}

void SetupRunPage::_showLockMessage()
{
    // When the run is paused and a fault is active as well, the pause is what the user is told.
    // The flag is captured by value, so the words do not reach back into the page.
    SnackBar::show(
        this, [paused = _timingPaused()] { return appText(paused ? "setup_timing_paused" : "machine_fault_active"); });
}

// Stopping first makes this fit for any state: the timer goes on only for a run in progress that
// is not paused. Starting it anew also counts a full period from the latest payload.
void SetupRunPage::_syncTimer()
{
    _timer.stop();
    if (_runInProgress() && !_timingPaused()) {
        _timer.start();
    }
}

// Reads the whole order, not just its time; the answer comes back through the callback that calls
// _refresh(), so status, pause and fault are brought up to date too.
QCoro::Task<void> SetupRunPage::_reloadDuration()
{
    try {
        // A write still under way keeps its busy state: its own reply clears it.
        co_await _follow.read();
    } catch (const std::exception&) {
        // The next tick tries again.
    }
}

QCoro::Task<void> SetupRunPage::_refresh(SetupPayload payload)
{
    _payload = std::move(payload);
    // Called once _payload holds the new state and before the draw, so an override can adjust its
    // own fields to what is about to show.
    _payloadTaken();
    _syncTimer();
    _render();
    co_await _syncFault();
}

QCoro::Task<void> SetupRunPage::_syncFault()
{
    QPointer<SetupRunPage> self(this);
    const std::optional<MachineFaultInfo> asked =
        co_await askedMachineFault(_faultApi, _payload.machineFault.active, _faultMachineCode());
    if (!self) {
        co_return;
    }
    // Without an answer of its own the fault that came with the payload is shown. It is read after
    // the wait, so a payload taken over meanwhile supplies the newer one.
    _shownFault = asked.value_or(_payload.machineFault);
    _render();
}

// True tells _sendStart() to do nothing more, false sends it on to the failure text. An exception
// counts as false, so a failed look-up never passes for a started run.
QCoro::Task<bool> SetupRunPage::_recoverFromLookup(QString controlNo, QString machineCode)
{
    QPointer<SetupRunPage> self(this);
    try {
        // The control number and machine are captured by value, so the test compares with what was
        // sent, whatever is picked while the look-up runs.
        const std::function<bool(const SetupPayload&)> started = [this, controlNo,
                                                                  machineCode](const SetupPayload& payload) {
            return _lookupShowsStarted(payload, controlNo, machineCode);
        };
        std::optional<SetupPayload> payload = co_await _follow.take(started);
        if (!self) {
            co_return true;
        }
        if (!payload) {
            co_return false;
        }
        // _refresh() leaves busy alone, so it is cleared here; otherwise the draw would show the
        // started run with its buttons disabled.
        _busy = false;
        co_await _refresh(std::move(*payload));
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

// Three ends are possible: an answer is shown, a look-up finds the run started after all, or the
// failure is told. Only the last one reaches the snack bar.
QCoro::Task<void> SetupRunPage::_sendStart(QCoro::Task<SetupPayload> request, QString controlNo, QString machine,
                                           bool (*worthLookUp)(const SetupApiException&),
                                           QString (*failureKey)(const SetupWriteOutcome&))
{
    QPointer<SetupRunPage> self(this);
    BusyScope busy(this, _busy);
    _render();
    SetupWriteOutcome outcome = co_await awaitSetupWrite(std::move(request));
    if (!self) {
        co_return;
    }
    if (outcome.payload) {
        busy.release();
        co_await _follow.showAnswer(std::move(*outcome.payload));
        co_return;
    }
    // With no error from the server to judge, the start may or may not have happened, so it is
    // looked up. With one, worthLookUp decides: a plain refusal it returns false for goes straight
    // to the message.
    const bool recover = !outcome.error || worthLookUp(*outcome.error);
    if (recover && co_await _recoverFromLookup(controlNo, machine)) {
        co_return;
    }
    // A look-up that threw returns false even if the page closed during it, so the page is tested
    // once more.
    if (!self) {
        co_return;
    }
    busy.release();
    _render();
    SnackBar::show(this, [key = failureKey(outcome)] { return appText(key); });
}

// The screen leaves on an answer, on a failure of the read-back alone, or when a look-up shows the
// run over. On these paths busy is kept, so that no further step starts on a page that is closing;
// only the path that stays releases it.
QCoro::Task<void> SetupRunPage::_sendCompletion(QCoro::Task<SetupPayload> request, SnackBar::Words doneMessage)
{
    QPointer<SetupRunPage> self(this);
    BusyScope busy(this, _busy);
    _render();
    const SetupWriteOutcome outcome = co_await awaitSetupWrite(std::move(request));
    if (!self) {
        co_return;
    }
    if (outcome.payload) {
        busy.keep();
        _goHome(doneMessage);
        co_return;
    }
    if (outcome.failureKey() == kRefreshFailed) {
        // Done on the server; only reading the new state back failed.
        busy.keep();
        // The done message comes first and the failed refresh on a second line, so the user does
        // not take the completion for undone.
        _goHome([doneMessage] { return doneMessage() + QLatin1Char('\n') + appText(kRefreshFailed); });
        co_return;
    }
    const bool ended = co_await _runEndedOnServer();
    if (!self) {
        co_return;
    }
    if (ended) {
        busy.keep();
        _goHome(doneMessage);
        co_return;
    }
    busy.release();
    _render();
    SnackBar::show(this, [key = outcome.failureKey()] { return appText(key); });
}

// A run that is missing or has any status but in_progress counts as ended. A failed look-up gives
// false, so the screen stays and shows the failure instead of claiming a completion it could not
// confirm.
QCoro::Task<bool> SetupRunPage::_runEndedOnServer()
{
    QPointer<SetupRunPage> self(this);
    try {
        const SetupPayload payload = co_await _api.lookup(_payload.job.controlNo);
        if (!self) {
            // The screen left meanwhile; the caller's own guard ends there.
            co_return false;
        }
        // A close of the order by force ends its run too, and refuses the completion: the screen
        // then shows the order as read, closed.
        if (payload.job.isForceClosed) {
            // No draw is needed here: on false, _sendCompletion() releases busy and draws the
            // payload just stored.
            _payload = payload;
            _payloadTaken();
            _syncTimer();
            co_return false;
        }
        const SetupRunInfo* run = _runIn(payload);
        co_return !run || run->status != QLatin1String("in_progress");
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<void> SetupRunPage::_openNg()
{
    if (_setupLocked()) {
        _showLockMessage();
        co_return;
    }
    QPointer<SetupRunPage> self(this);
    // A screen listing records that may be old could book the lost NG a second time.
    std::optional<NgSettled> settled = co_await _follow.ngSettled();
    if (!self || !settled) {
        co_return;
    }
    // Booked to the run the screen follows, when the state names its id; none is made up.
    const SetupRunInfo* run = _run();
    // An id of 41 is passed on as 41; an id of 0, or no run at all, gives nullopt.
    const std::optional<long long> runId = run && run->id > 0 ? std::optional<long long>(run->id) : std::nullopt;
    auto* page = new SetupNgPage(_api, _payload, runId);
    _follow.ngScreenOpens();
    // Said over the NG screen as it closes: kept in view here.
    auto foundApplied = std::make_shared<QString>();
    // The string is shared between this coroutine and the slot on the NG page, so it lives until
    // the later of the two is done with it.
    connect(page, &NgEntryPage::lostWriteFoundApplied, page,
            [foundApplied](const QString& text) { *foundApplied = text; });
    const QVariant result = co_await appPageRoute(this, page);
    if (!self) {
        co_return;
    }
    // Named values, not temporaries inside the co_await expression, which GCC 12 mishandles.
    std::optional<SetupPayload> changed;
    // QVariant::value() gives a default-made payload when the type does not match, which would
    // look like a change to an empty order. The type is tested first, so a screen closed without a
    // payload leaves this empty.
    if (result.metaType() == QMetaType::fromType<SetupPayload>()) {
        changed = result.value<SetupPayload>();
    }
    co_await _follow.ngScreenClosed(std::move(changed), *foundApplied);
}

// The timer stops first, so no tick starts another read while the page is being closed.
void SetupRunPage::_goHome(SnackBar::Words message)
{
    _timer.stop();
    popToNamedModuleHome(this, _backTarget, std::move(message));
}

QVBoxLayout* SetupRunPage::_startColumn()
{
    const ModuleScreenColumn frame = startModuleScreenColumn(this);
    _bar = frame.bar;
    return frame.layout;
}

void SetupRunPage::_finishColumn(QVBoxLayout* layout)
{
    _footer = endModuleScreenColumn(this, layout, _backTarget);
}

void SetupRunPage::_addMachineChoice(QVBoxLayout* layout)
{
    _fixedMachineLine = plainTextLabel(layout->parentWidget(), 18, QFont::Bold);
    _fixedMachineLine->setObjectName(QStringLiteral("fixedMachineLine"));
    layout->addWidget(_fixedMachineLine);
    _machinePicker = new QVBoxLayout;
    _machinePicker->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(_machinePicker);
}

// Shows the line for a fixed machine or the picker when there is none, never both. The picker is
// rebuilt on every draw from the machines of the current payload, so the choice has to live in
// _selectedMachine and not in the widget.
void SetupRunPage::_renderMachineChoice(bool shown)
{
    const QString fixed = _fixedMachine.value_or(QString());
    _fixedMachineLine->setVisible(shown && !fixed.isEmpty());
    _fixedMachineLine->setText(appText("setup_machine_no") + QStringLiteral(u"：") + machineDisplayName(fixed));
    clearRebuiltLayout(_machinePicker);
    if (shown && fixed.isEmpty()) {
        auto* picker = new SetupMachineDropdown(
            setupMachinesForPayload(_payload), _selectedMachine,
            [this](const QString& code) {
                _selectedMachine = code;
                _render();
            },
            _fixedMachineLine->parentWidget());
        picker->setObjectName(QStringLiteral("machinePicker"));
        _machinePicker->addWidget(picker);
    }
}

void SetupRunPage::_addFaultButtons(QVBoxLayout* layout)
{
    _clearFaultButton = addStepButton(this, layout, "clearFaultButton", "outlined", [this] { return _clearFault(); });
    _clearFaultButton->setProperty("destructive", true);
    _reportFaultButton = addStepButton(this, layout, "reportFaultButton", "outlined", [this] { return _startFault(); });
}

// At most one of the two buttons shows. An active fault offers clearing to a user with that right;
// to anyone else it offers nothing, because the fault itself locks the setup. Reporting needs a
// running, unlocked run and the right to operate faults.
void SetupRunPage::_renderFault(bool running)
{
    _banner->setFault(_shownFault);
    const bool mayClear = _shownFault.active && canClearMachineFault(_session);
    _clearFaultButton->setVisible(running && mayClear);
    _clearFaultButton->setEnabled(!_busy);
    _clearFaultButton->setText(shownText(appText("clear_machine_fault")));
    _reportFaultButton->setVisible(running && !mayClear && !_setupLocked() && canOperateMachineFault(_session));
    _reportFaultButton->setEnabled(!_busy);
    _reportFaultButton->setText(shownText(appText("machine_fault")));
}

QCoro::Task<void> SetupRunPage::_startFault()
{
    // The machine is settled before the question, so the report names the one the user was asked
    // about even if a refresh lands meanwhile.
    const QString code = _faultMachineCode();
    if (_busy || code.isEmpty() || !canOperateMachineFault(_session)) {
        co_return;
    }
    QPointer<SetupRunPage> self(this);
    const bool confirmed = co_await confirmMachineFaultStart(this);
    // The request goes out as soon as it is made: test busy again after the question.
    if (!self || !confirmed || _busy) {
        co_return;
    }
    const SetupJobInfo& job = _payload.job;
    // The process code is preferred; the process name stands in when the order has no code.
    const QString process = job.currentProcessCode.isEmpty() ? job.currentProcess : job.currentProcessCode;
    co_await _faultAction(_faultApi.start(job.controlNo, job.id, code, process, _faultStageNo(), _faultWorkType()));
}

// Follows the same steps as _startFault(), with the right to clear tested instead. The request
// names the machine and the follower's order, not a stage or process.
QCoro::Task<void> SetupRunPage::_clearFault()
{
    const QString code = _faultMachineCode();
    if (_busy || code.isEmpty() || !canClearMachineFault(_session)) {
        co_return;
    }
    QPointer<SetupRunPage> self(this);
    const bool confirmed = co_await confirmMachineFaultClear(this);
    if (!self || !confirmed || _busy) {
        co_return;
    }
    co_await _faultAction(_faultApi.clear(code, _follow.order()));
}

QCoro::Task<void> SetupRunPage::_faultAction(QCoro::Task<MachineFaultInfo> request)
{
    QPointer<SetupRunPage> self(this);
    const PageRequestEnd end = co_await sendPageRequest<MachineFaultApiException>(
        this, _busy, &SetupRunPage::_render, std::move(request),
        // A broken connection, or the look-up after a done report or clear failed.
        "nas_connection_failed", [this](MachineFaultInfo, BusyScope& busy) -> QCoro::Task<void> {
            QPointer<SetupRunPage> self(this);
            std::optional<SetupPayload> payload = co_await _follow.take();
            if (!self) {
                co_return;
            }
            // Released before either draw below, since both set the fault buttons by _busy.
            busy.release();
            if (payload) {
                co_await _refresh(std::move(*payload));
            } else {
                _render();
            }
        });
    if (self && end == PageRequestEnd::unanswered) {
        // The machine's fault may have changed all the same.
        co_await _reloadDuration();
    }
}
