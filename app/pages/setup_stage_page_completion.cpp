/*
 * Completes a setup stage, and reports or clears the fault of its machine. A completion asks about
 * NG pieces, may pass through the NG screen, sends the piece time to the server and then leaves
 * the page; a fault action asks for confirmation, sends its request, looks the order up again and
 * stays. Both mark the page busy while the server is asked, and turn back when they find it busy.
 * Both read _payload, which _refresh replaces. A wait can outlast the widget, so a QPointer is
 * tested before members are touched again.
 */
#include "pages/setup_stage_page.h"

#include "base/busy_scope.h"
#include "exception/ng_reason_totals.h"
#include "exception_ui/complete_ask_ng_dialog.h"
#include "l10n/app_text.h"
#include "machine_fault/machine_fault_rights.h"
#include "machine_fault_ui/machine_fault_confirm.h"
#include "navigation/app_navigation.h"
#include "pages/setup_screen_openers.h"
#include "toolkit/snack_bar.h"

#include <QPointer>

namespace {

// The stage was completed, its new state was not read back.
const QString kRefreshFailed = QStringLiteral("setup_refresh_failed");

// setup_ng_qty_invalid is loaded along with the question's texts because _complete shows it when
// the NG screen is left without a quantity.
const QStringList& completionQuestionKeys()
{
    static const QStringList keys{QStringLiteral("prod_ask_has_ng"), QStringLiteral("prod_ask_has_ng_hint"),
                                  QStringLiteral("prod_no_ng"), QStringLiteral("prod_has_ng"),
                                  QStringLiteral("setup_ng_qty_invalid")};
    return keys;
}

} // namespace

// A timing pause is named first: when the timing is paused and the machine has a fault as well,
// the message speaks of the pause.
void SetupStagePage::_showLockMessage()
{
    SnackBar::show(this, appText(_timingPaused() ? "setup_timing_paused" : "machine_fault_active"));
}

QCoro::Task<void> SetupStagePage::_complete()
{
    if (_busy) {
        co_return;
    }
    if (_setupLocked()) {
        _showLockMessage();
        co_return;
    }
    // Read before the first wait, as is the stage number: a refresh after the NG screen changes
    // neither the time sent nor the stage named in the message.
    const long long pieceSeconds = _pieceSecondsOrZero();
    if (pieceSeconds == 0) {
        SnackBar::show(this, appText("setup_piece_time_required"));
        co_return;
    }
    const long long stageNo = _stageNo().value_or(1);
    QPointer<SetupStagePage> self(this);
    co_await AppText::load(_api.language(), completionQuestionKeys());
    if (!self) {
        co_return;
    }
    const CompleteAskNgChoice choice = co_await showCompleteAskNgDialog(this);
    if (!self || choice == CompleteAskNgChoice::cancelled) {
        co_return;
    }
    if (choice == CompleteAskNgChoice::hasNg) {
        co_await _openNg();
        if (!self) {
            co_return;
        }
        // _openNg has finished its refresh by now, so the sum covers records just entered. Leaving
        // the NG screen without a payload keeps the old records, and those still count: a sum of 1
        // passes, 0 stops the completion.
        if (sumNgQty(_payload.ngRecords, stageNo) < 1) {
            SnackBar::show(this, appText("setup_ng_qty_invalid"));
            co_return;
        }
    }
    // The question and the NG screen took their time: another step may have begun meanwhile.
    if (_busy) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    std::optional<QString> failureKey;
    try {
        co_await _api.completeSetup(_payload.job.controlNo, pieceSeconds);
        if (!self) {
            co_return;
        }
        busy.keep();
        _goHomeCompleted(stageNo);
        co_return;
    } catch (const SetupApiException& error) {
        failureKey = error.messageKey;
    } catch (const std::exception&) {
        failureKey = QStringLiteral("setup_save_failed");
    }
    // Failures are handled here and not in the handlers, because C++ allows no co_await inside a
    // catch block and the server still has to be asked.
    if (!self) {
        co_return;
    }
    if (failureKey == kRefreshFailed) {
        busy.keep();
        _goHomeCompleted(stageNo, appText(kRefreshFailed));
        co_return;
    }
    // An error does not prove that the completion was lost: the server may have stored it and only
    // the answer failed. A retry would then complete a stage that is already done, so the order is
    // looked up before the error is shown.
    const bool completed = co_await _alreadyCompletedOnServer();
    if (!self) {
        co_return;
    }
    if (completed) {
        busy.keep();
        _goHomeCompleted(stageNo);
        co_return;
    }
    busy.release();
    _render();
    SnackBar::show(this, appText(*failureKey));
}

// Counts the run as completed when the order has no active run or its status is anything but
// in_progress. A failed look-up gives false, so the caller shows the first error and stays on the
// page.
QCoro::Task<bool> SetupStagePage::_alreadyCompletedOnServer()
{
    try {
        const SetupPayload payload = co_await _api.lookup(_payload.job.controlNo);
        co_return !payload.activeRun || payload.activeRun->status != QLatin1String("in_progress");
    } catch (const std::exception&) {
        co_return false;
    }
}

void SetupStagePage::_goHomeCompleted(long long stageNo, const QString& extraLine)
{
    // Stopped first, so the periodic refresh does not fire while the page is being left.
    _timer.stop();
    QString message = appText("setup_stage_n_done").replace(QStringLiteral("{n}"), QString::number(stageNo));
    if (!extraLine.isEmpty()) {
        message += QLatin1Char('\n') + extraLine;
    }
    popToNamedModuleHome(this, _backTarget, message);
}

// Returns only after the new payload has been taken over, which lets _complete read the NG records
// straight afterwards.
QCoro::Task<void> SetupStagePage::_openNg()
{
    if (_setupLocked()) {
        _showLockMessage();
        co_return;
    }
    QPointer<SetupStagePage> self(this);
    std::optional<SetupPayload> payload = co_await openSetupNgPage(this, _api, _payload);
    if (self && payload) {
        co_await _refresh(std::move(*payload));
    }
}

QCoro::Task<void> SetupStagePage::_startFault()
{
    const QString code = _faultMachineCode();
    if (_busy || code.isEmpty() || !canOperateMachineFault(_permissions, _role)) {
        co_return;
    }
    QPointer<SetupStagePage> self(this);
    const bool confirmed = co_await confirmMachineFaultStart(this);
    if (!self || !confirmed) {
        co_return;
    }
    const SetupJobInfo& job = _payload.job;
    // The process code is preferred; the process name stands in only when the code is empty.
    const QString process = job.currentProcessCode.isEmpty() ? job.currentProcess : job.currentProcessCode;
    co_await _faultAction(
        _faultApi.start(job.controlNo, job.id, code, process, _stageNo().value_or(0), QStringLiteral("setup")));
}

QCoro::Task<void> SetupStagePage::_clearFault()
{
    const QString code = _faultMachineCode();
    if (_busy || code.isEmpty() || !canClearMachineFault(_permissions, _role)) {
        co_return;
    }
    QPointer<SetupStagePage> self(this);
    const bool confirmed = co_await confirmMachineFaultClear(this);
    if (!self || !confirmed) {
        co_return;
    }
    co_await _faultAction(_faultApi.clear(code));
}

QCoro::Task<void> SetupStagePage::_faultAction(QCoro::Task<MachineFaultInfo> request)
{
    if (_busy) {
        co_return;
    }
    QPointer<SetupStagePage> self(this);
    BusyScope busy(this, _busy);
    _render();
    QString failure;
    try {
        co_await std::move(request);
        if (!self) {
            co_return;
        }
        // The answer to the request is dropped; the page is drawn from a fresh look-up, so the run
        // and its pauses match what the server now holds.
        SetupPayload payload = co_await _api.lookup(_payload.job.controlNo);
        if (!self) {
            co_return;
        }
        busy.release();
        co_await _refresh(std::move(payload));
        co_return;
    } catch (const MachineFaultApiException& error) {
        failure = appText(error.messageKey);
    } catch (const std::exception&) {
        // A broken connection, or the look-up after a done report or clear failed.
        failure = appText("nas_connection_failed");
    }
    if (!self) {
        co_return;
    }
    busy.release();
    _render();
    SnackBar::show(this, failure);
}
