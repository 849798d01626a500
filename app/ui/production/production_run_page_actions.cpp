#include "core/auth/machine_fault_rights.h"
#include "core/auth/production_abnormal_rights.h"
#include "core/base/busy_scope.h"
#include "core/exception/ng_lost_write.h"
#include "core/l10n/app_text.h"
#include "core/production/production_abnormal_reasons.h"
#include "core/production/production_reminder_refresh.h"
#include "core/production/production_request_id.h"
#include "core/production/production_run_completion.h"
#include "ui/exception/complete_ask_ng_dialog.h"
#include "ui/machine_fault/machine_fault_confirm.h"
#include "ui/module_home/failed_write.h"
#include "ui/module_home/page_request.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_abnormal_dialogs.h"
#include "ui/production/production_ng_screen_opener.h"
#include "ui/production/production_run_page.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>

namespace {
// A completion changes the run whether or not its screen is still there: the reminders hear of
// it as soon as the reply comes.
QCoro::Task<ProductionPayload> notifyingReminders(QCoro::Task<ProductionPayload> completion, long long runId)
{
    ProductionPayload done = co_await std::move(completion);
    ProductionReminderRefresh::notify(runId);
    co_return done;
}

// After a completion whose answer was lost: the order's state when the run is no longer active
// there (the completion was saved), else none, also when the look-up fails. The client is a copy,
// since the screen may go meanwhile.
QCoro::Task<std::optional<ProductionPayload>> stateAfterLostCompletion(ProductionApi api, QString controlNo,
                                                                       long long runId)
{
    std::optional<ProductionPayload> completed;
    try {
        ProductionPayload payload = co_await api.lookup(controlNo);
        if (!productionRunStillActive(payload, runId)) {
            completed = std::move(payload);
        }
    } catch (const std::exception&) {
        // Not known to be saved: the failure is shown.
    }
    co_return completed;
}

} // namespace

QCoro::Task<void> ProductionRunPage::_complete()
{
    if (_busy) {
        co_return;
    }
    if (_locked()) {
        SnackBar::show(this, _lockMessage());
        co_return;
    }
    if (!_run()) {
        co_return;
    }
    QPointer<ProductionRunPage> self(this);
    // The NG figures must be the server's before the completion can send them.
    if (!co_await _follow.ngSettled() || !self || !_run()) {
        co_return;
    }
    const long long completed = _completedQty();
    if (completed <= 0) {
        SnackBar::show(this, [] { return appText("prod_qty_invalid"); });
        co_return;
    }
    const long long runId = _run()->id;
    const QString held = ngHeldText(ngHeldEntries(
        _payload.ngRecords, [runId](const Json& record) { return jsonIntOpt(record, "production_run_id") == runId; }));
    const CompleteAskNgChoice choice = co_await showCompleteAskNgDialog(this, held);
    if (!self || choice == CompleteAskNgChoice::cancelled) {
        co_return;
    }
    if (choice == CompleteAskNgChoice::hasNg) {
        co_await _openNg();
        if (!self || _follow.ngUnknown()) {
            co_return;
        }
        if (_ngSum() < 1 && !co_await _readAfterNgScreen()) {
            co_return;
        }
    }
    const NgCountRuling ng = NgCount(completed, 0).total(choice == CompleteAskNgChoice::noNg ? 0 : _ngSum());
    if (!ng.count) {
        SnackBar::show(this, [] { return appText("prod_ng_exceeds_processed"); });
        co_return;
    }
    // The question and the NG screen took their time: the run may have changed meanwhile.
    std::optional<NgSettled> settled = co_await _follow.ngSettled();
    const ProductionRunInfo* run = self ? _run() : nullptr;
    if (!settled || _busy || !run) {
        co_return;
    }
    if (_locked()) {
        SnackBar::show(this, _lockMessage());
        co_return;
    }
    co_await _sendCompletion(std::move(*settled), run->id, completed, *ng.count);
}

QCoro::Task<void> ProductionRunPage::_sendCompletion(NgSettled settled, long long runId, long long completed, NgQty ng)
{
    QPointer<ProductionRunPage> self(this);
    const QString controlNo = _payload.job.controlNo;
    const ProductionApi api = _api;
    BusyScope busy(this, _busy);
    _render();
    std::optional<ProductionPayload> done;
    FailedWrite failure;
    try {
        QCoro::Task<ProductionPayload> completion =
            notifyingReminders(api.completeRun(std::move(settled).pass(), runId, completed, ng), runId);
        done = co_await std::move(completion);
    } catch (const std::exception& error) {
        failure = failedWrite<ProductionApiException>(error, "system_connection_failed");
    }
    if (!done && failure.outcomeUnknown) {
        // Sending it again could complete the run twice: the order's state tells whether it was saved.
        done = co_await stateAfterLostCompletion(api, controlNo, runId);
        if (done) {
            ProductionReminderRefresh::notify(runId);
        }
    }
    if (!self) {
        co_return;
    }
    if (done) {
        busy.keep();
        _timer.stop();
        popToNamedModuleHome(this, _backTarget, [payload = *done, stageNo = _stageNo] {
            return productionCompletionMessage(payload, stageNo);
        });
        co_return;
    }
    busy.release();
    _render();
    SnackBar::show(this, failure.words);
    if (!failure.outcomeUnknown) {
        // Refused: the order may have changed under the screen (closed by force, say).
        co_await _rereadOrder(false);
    }
}

QCoro::Task<bool> ProductionRunPage::_readAfterNgScreen()
{
    QPointer<ProductionRunPage> self(this);
    try {
        co_await _follow.read();
    } catch (const std::exception&) {
        // The order stays as shown: nothing is completed on it.
    }
    if (!self) {
        co_return false;
    }
    if (_run() && _ngSum() >= 1) {
        co_return true;
    }
    // What the order now is, never a word about a count nobody typed here.
    SnackBar::show(this, _locked() ? _lockMessage() : SnackBar::Words([] { return appText("ng_not_registered"); }));
    co_return false;
}

QCoro::Task<void> ProductionRunPage::_openNg()
{
    if (_locked()) {
        SnackBar::show(this, _lockMessage());
        co_return;
    }
    QPointer<ProductionRunPage> self(this);
    // A screen listing records that may be old could book the lost NG a second time.
    std::optional<NgSettled> settled = co_await _follow.ngSettled();
    if (!self || !settled) {
        co_return;
    }
    // NG entered while completing belongs to this run, whatever else runs on the order.
    const std::optional<long long> runId = _run() ? std::optional<long long>(_run()->id) : std::nullopt;
    _follow.ngScreenOpens();
    ProductionNgResult closed = co_await productionNgScreenOpener()(this, _api, _payload, runId);
    if (!self) {
        co_return;
    }
    co_await _follow.ngScreenClosed(std::move(closed.payload), closed.foundApplied);
}

QCoro::Task<void> ProductionRunPage::_startAbnormal()
{
    const auto allowed = [this] {
        return !_busy && _run() && !_shownFault.active && !_timingPaused() && canReportProductionAbnormal(_session);
    };
    if (!allowed()) {
        co_return;
    }
    QPointer<ProductionRunPage> self(this);
    const std::optional<ProductionAbnormalReasonChoice> choice = co_await showProductionAbnormalReasonDialog(this);
    // The request goes out as soon as it is made: test again after the question.
    if (!self || !choice || !allowed()) {
        co_return;
    }
    const ProductionRunInfo& run = *_run();
    co_await _abnormalAction(_api.startAbnormal(_payload.job.controlNo, run.id, run.machineNo, choice->reasonCode,
                                                choice->note, productionRequestId("abn_start_", run.id)),
                             run.id, true);
}

QCoro::Task<void> ProductionRunPage::_resumeAbnormal()
{
    const auto allowed = [this] {
        return !_busy && _run() && !_shownFault.active && canResumeProductionAbnormal(_session);
    };
    if (!allowed()) {
        co_return;
    }
    QPointer<ProductionRunPage> self(this);
    const std::optional<QString> note = co_await showProductionAbnormalResumeDialog(this);
    if (!self || !note || !allowed()) {
        co_return;
    }
    const ProductionRunInfo& run = *_run();
    co_await _abnormalAction(_api.resumeAbnormal(_payload.job.controlNo, run.id, run.machineNo,
                                                 productionRequestId("abn_resume_", run.id), *note),
                             run.id, false);
}

QCoro::Task<void> ProductionRunPage::_abnormalAction(QCoro::Task<ProductionPayload> request, long long runId,
                                                     bool pausing)
{
    QPointer<ProductionRunPage> self(this);
    const PageRequestEnd end = co_await sendPageRequest<ProductionApiException>(
        this, _busy, &ProductionRunPage::_render, std::move(request), "system_connection_failed",
        [this, runId](ProductionPayload payload, BusyScope& busy) -> QCoro::Task<void> {
            busy.release();
            ProductionReminderRefresh::notify(runId);
            co_await _follow.showAnswer(std::move(payload));
        });
    if (end == PageRequestEnd::refused) {
        // The order may have changed under the screen (closed by force, say).
        co_await _rereadOrder(false);
    }
    if (end != PageRequestEnd::unanswered) {
        co_return;
    }
    // The pause may have taken effect all the same: the look-up shows whether it did, and then
    // the failure on screen gives way to the word of a done one.
    if (co_await _rereadOrder(false) && self && _run() && _run()->id == runId && _abnormalPaused() == pausing) {
        _follow.tell([pausing] { return appText(pausing ? "prod_abnormal_pause_done" : "prod_abnormal_resume_done"); });
        ProductionReminderRefresh::notify(runId);
    }
}

QCoro::Task<bool> ProductionRunPage::_rereadOrder(bool withFault)
{
    QPointer<ProductionRunPage> self(this);
    bool shown = false;
    try {
        shown = co_await _follow.read();
    } catch (const std::exception&) {
        // The refresh tries again within 30 s.
    }
    if (self && withFault) {
        co_await _syncFault();
    }
    co_return shown;
}

QCoro::Task<void> ProductionRunPage::_startFault()
{
    const auto allowed = [this] { return !_busy && _run() && canOperateMachineFault(_session); };
    if (!allowed()) {
        co_return;
    }
    QPointer<ProductionRunPage> self(this);
    const bool confirmed = co_await confirmMachineFaultStart(this);
    if (!self || !confirmed || !allowed()) {
        co_return;
    }
    const ProductionJobInfo& job = _payload.job;
    const ProductionRunInfo& run = *_run();
    co_await _faultAction(_faultApi.start(job.controlNo, job.id, run.machineNo, job.currentProcess, _stageNo,
                                          QStringLiteral("production")),
                          run.id);
}

QCoro::Task<void> ProductionRunPage::_clearFault()
{
    const auto allowed = [this] { return !_busy && _run() && canClearMachineFault(_session); };
    if (!allowed()) {
        co_return;
    }
    QPointer<ProductionRunPage> self(this);
    const bool confirmed = co_await confirmMachineFaultClear(this);
    if (!self || !confirmed || !allowed()) {
        co_return;
    }
    const ProductionRunInfo& run = *_run();
    co_await _faultAction(_faultApi.clear(run.machineNo, _follow.order()), run.id);
}

QCoro::Task<void> ProductionRunPage::_faultAction(QCoro::Task<MachineFaultInfo> request, long long runId)
{
    // A broken connection, or the look-up after a done report or clearing failed.
    const PageRequestEnd end = co_await sendPageRequest<MachineFaultApiException>(
        this, _busy, &ProductionRunPage::_render, std::move(request), "nas_connection_failed",
        [this, runId](MachineFaultInfo, BusyScope& busy) -> QCoro::Task<void> {
            QPointer<ProductionRunPage> self(this);
            std::optional<ProductionPayload> payload = co_await _follow.take();
            if (!self) {
                co_return;
            }
            busy.release();
            if (payload) {
                _takeOrder(std::move(*payload));
            }
            co_await _syncFault();
            if (self) {
                ProductionReminderRefresh::notify(runId);
            }
        });
    if (end == PageRequestEnd::unanswered) {
        // The machine's fault may have changed all the same.
        co_await _rereadOrder(true);
    }
}
