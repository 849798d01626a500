// The work-order detail's closing actions: force close and its undo, the temporary close of a
// process, the material quantity, and the close barcode shown after a close.
#include "ui/jobs/job_detail_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/jobs/batch_request_sender.h"
#include "core/jobs/job_process_entry.h"
#include "core/jobs/job_request_error.h"
#include "core/jobs/quantity_input.h"
#include "core/l10n/app_text.h"
#include "ui/jobs/close_barcode_dialog.h"
#include "ui/jobs/material_process.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>

// Callers come here once `applied()` has proved false. An answered refusal shows its text and ends
// without reading the order again; `check` is then dropped, since it matters only when the outcome
// is unknown.
QCoro::Task<void> JobDetailPage::_answerFailedWrite(BatchReply reply, ApiErrorText refusal,
                                                    std::optional<LostWriteCheck> check)
{
    if (!reply.outcomeUnknown()) {
        SnackBar::show(this, [refusal] { return shownReplyText(refusal); });
        co_return;
    }
    // A reply that is no JSON object, like no reply, is a connection failure.
    SnackBar::show(this, [] { return appText("system_connection_failed"); });
    // Stored before the load starts, because the end of that load judges it. Assigning also when
    // `check` is empty clears a check left by an earlier lost write, which would otherwise be
    // judged against this one.
    _lostWrite = std::move(check);
    // Quiet, and marked as a read after a write: if a load is already running, this one follows it
    // instead of being ignored.
    co_await _loadJobDetail(false, true);
}

QCoro::Task<std::optional<BatchReply>> JobDetailPage::_confirmAndSend(std::function<QCoro::Task<bool>()> question,
                                                                      BatchEndpoint endpoint, Json body)
{
    // Tested before asking, so that no question opens for a write that could not be sent.
    if (_writeBusy) {
        co_return std::nullopt;
    }
    QPointer<JobDetailPage> self(this);
    const bool confirmed = co_await question();
    // The question suspends this coroutine, so both conditions are tested anew: the page may be
    // gone, or another write may have begun meanwhile. `self` comes before `_writeBusy`, as
    // reading the member of a destroyed page would be invalid.
    if (!confirmed || !self || _writeBusy) {
        co_return std::nullopt;
    }
    BusyScope busy(this, _writeBusy);
    _showWriteBusy();
    // No time limit: a slow server still applies it, and leaving the page is always possible.
    BatchReply reply =
        co_await sendBatchRequest(endpoint, std::move(body), _session.cookie, BatchRequestHabits::detail());
    if (!self) {
        co_return std::nullopt;
    }
    // Released by hand rather than at the end of the scope: `_showWriteBusy` reads the flag, and
    // with it still held the controls would stay off.
    busy.release();
    _showWriteBusy();
    co_return reply;
}

QCoro::Task<void> JobDetailPage::_forceCloseJob()
{
    QPointer<JobDetailPage> self(this);
    const std::function<QCoro::Task<bool>()> question = [this] {
        return showConfirmDialog(this, appText("force_close_job"), appText("confirm_force_close_job"),
                                 appText("dialog_cancel"), appText("force_close_job"), ConfirmStyle::destructive);
    };
    const std::optional<BatchReply> reply =
        co_await _confirmAndSend(question, BatchEndpoint::ForceCloseJob, forceCloseJobBody(_controlNo));
    // An empty reply covers a declined question, another running write and a page that went away;
    // each ends here without a message.
    if (!reply || !self) {
        co_return;
    }
    if (reply->applied()) {
        co_await _closed(appText("close_barcode_force_title"));
        co_return;
    }
    ApiErrorText refusal =
        readApiError(reply->body, QStringLiteral("force_close_failed"), ApiErrorKeyRule{.plainMessage = true});
    // No check goes along, so after a lost answer the user sees the connection failure and the
    // order as read again, without a success text.
    co_await _answerFailedWrite(*reply, std::move(refusal));
}

QCoro::Task<void> JobDetailPage::_undoForceCloseJob()
{
    QPointer<JobDetailPage> self(this);
    const std::function<QCoro::Task<bool>()> question = [this] {
        return showConfirmDialog(this, appText("undo_force_close_job"), appText("confirm_undo_force_close_job"),
                                 appText("dialog_cancel"), appText("undo_force_close_job"));
    };
    // The same endpoint as the force close; the body alone makes it an undo.
    const std::optional<BatchReply> reply =
        co_await _confirmAndSend(question, BatchEndpoint::ForceCloseJob, undoForceCloseJobBody(_controlNo));
    if (!reply || !self) {
        co_return;
    }
    if (reply->applied()) {
        SnackBar::show(this, [] { return appText("undo_force_close_success"); });
        _changed = true;
        co_await _loadJobDetail(false, true);
        co_return;
    }
    ApiErrorText refusal =
        readApiError(reply->body, QStringLiteral("undo_force_close_failed"), ApiErrorKeyRule{.plainMessage = true});
    // Here `refusal.text` still holds a key, which is swapped for a finished message naming the
    // machine and the holding order.
    if (refusal.text == QLatin1String("undo_force_close_machine_held")) {
        // Which machine, and whose work holds it now.
        const QString machine = jsonText(reply->body, "machine_name").trimmed();
        // A blank `machine_name` such as "  " trims to nothing, so `machine_code` is shown
        // instead. Both values go into one `arg` call: with two chained calls, a "%2" inside a
        // machine name would be taken for a placeholder.
        refusal = ApiErrorText{appText("undo_force_close_machine_held")
                                   .arg(machine.isEmpty() ? jsonText(reply->body, "machine_code") : machine,
                                        jsonText(reply->body, "holder_control_no")),
                               ApiErrorText::Source::Message};
    }
    // The undo is offered only on an order closed by force: read open again, it was undone.
    std::optional<LostWriteCheck> undone =
        LostWriteCheck{[](const JobDetailData& data) { return data.job && !data.isJobForceClosed(); },
                       appText("undo_force_close_success")};
    co_await _answerFailedWrite(*reply, std::move(refusal), std::move(undone));
}

QCoro::Task<void> JobDetailPage::_tempCloseProcess(std::shared_ptr<const Json> process)
{
    // Copied out before the first suspension, so the question, the request and the card to open
    // all use the same id.
    const long long processId = entryId(*process);
    QPointer<JobDetailPage> self(this);
    // Sent also for an id of 0: the server words the refusal.
    const std::function<QCoro::Task<bool>()> question = [this] {
        return showConfirmDialog(this, appText("temp_close_process"), appText("temp_close_process_confirm"),
                                 appText("dialog_cancel"), appText("temp_close_process"), ConfirmStyle::destructive);
    };
    const std::optional<BatchReply> reply =
        co_await _confirmAndSend(question, BatchEndpoint::ProcessBatch, tempCloseProcessBody(processId));
    if (!reply || !self) {
        co_return;
    }
    if (reply->applied()) {
        // Set before `_closed`, whose reload then finds which process card to keep open.
        _expandedProcessId = processId;
        co_await _closed(appText("close_barcode_temp_title"));
        co_return;
    }
    ApiErrorText refusal = plainMessageOr(reply->body, QStringLiteral("temp_close_process_failed"));
    co_await _answerFailedWrite(*reply, std::move(refusal));
}

bool JobDetailPage::_canConfirmMaterial(const Json& process) const
{
    // Both rights are needed: a session with only one of them gets false, even for a material
    // process.
    return isMaterialProcess(process) && _session.can(QStringLiteral("start_batch"))
        && _session.can(QStringLiteral("complete_batch"));
}

QCoro::Task<void> JobDetailPage::_completeMaterialQty(std::shared_ptr<const Json> process)
{
    if (!_canConfirmMaterial(*process)) {
        SnackBar::show(this, [] { return appText("job_qr_work_offline_only"); });
        co_return;
    }
    const long long processId = entryId(*process);
    // Unlike the temporary close, an id of 0 or below is never sent. The second test ignores a
    // repeated press for the process already being sent.
    if (processId <= 0 || _materialBusyProcessId == processId) {
        co_return;
    }
    // Read once, before the question: the quantity asked about, the one sent and the one in the
    // request id stay the same even if the input changes meanwhile.
    const std::optional<long long> qty = materialQtyFromInput(_materialQtyInputs.value(processId));
    if (!qty) {
        SnackBar::show(this, [] { return appText("material_qty_invalid"); });
        co_return;
    }
    QPointer<JobDetailPage> self(this);
    QString question = appText("confirm_material_qty_message");
    // With a quantity of 250, "{qty}" in the text becomes "250".
    question.replace(QStringLiteral("{qty}"), QString::number(*qty));
    const bool confirmed = co_await showConfirmDialog(this, appText("material_qty_confirm_title"), question,
                                                      appText("dialog_cancel"), appText("setup_confirm"));
    // Tested again because another confirmation for this process may have been sent while this
    // question was open.
    if (!confirmed || !self || _materialBusyProcessId == processId) {
        co_return;
    }
    // This write goes by its own per-process mark and leaves `_writeBusy` alone, which is why it
    // does not pass through `_confirmAndSend`.
    _materialBusyProcessId = processId;
    _render();
    const BatchReply reply = co_await sendBatchRequest(
        BatchEndpoint::ProcessBatch,
        completeMaterialQtyBody(processId, *qty, detailMaterialRequestId(processId, *qty), OperationScope::ErpMaterial),
        _session.cookie, BatchRequestHabits::detail());
    if (!self) {
        co_return;
    }
    // Cleared only if it is still this process's mark: if process 8 was started while 7 was on its
    // way, the reply for 7 must leave the 8 in place.
    if (_materialBusyProcessId == processId) {
        _materialBusyProcessId.reset();
    }
    if (reply.applied()) {
        // Removed on success only, so after a failure the typed quantity is still there for
        // another try.
        _materialQtyInputs.remove(processId);
        _changed = true;
        // The confirmed material ends the office's part: back to the application's home.
        Navigator* navigator = Navigator::of(this);
        const ApiErrorText said = plainMessageOr(reply.body, QStringLiteral("material_qty_success"));
        // The navigator and the text are fetched before this pop, since the page may not outlive
        // it. The message therefore hangs on the navigator and captures the text, not the page.
        popToSystemHome(this);
        if (navigator) {
            SnackBar::show(navigator, [said] { return shownReplyText(said); });
        }
        co_return;
    }
    // Drawn before the failure is answered: a plain refusal does not reload, so the card would
    // otherwise go on showing the process as busy.
    _render();
    ApiErrorText refusal = plainMessageOr(reply.body, QStringLiteral("material_qty_failed"));
    co_await _answerFailedWrite(reply, std::move(refusal));
}

QCoro::Task<void> JobDetailPage::_closed(QString barcodeTitle)
{
    // Marked before the barcode is awaited, so that leaving the page while it shows still reports
    // the change.
    _changed = true;
    QPointer<JobDetailPage> self(this);
    co_await _showCloseBarcode(std::move(barcodeTitle));
    if (self) {
        co_await _loadJobDetail(false, true);
    }
}

QCoro::Task<void> JobDetailPage::_showCloseBarcode(QString title)
{
    // Catching here lets `_closed` go on to its reload when the dialog throws a `std::exception`;
    // anything else passes through to the caller.
    try {
        co_await showCloseBarcodeDialog(this, _controlNo, std::move(title));
    } catch (const std::exception&) {
        // A dialog that failed to show leaves the close done; the reload follows all the same.
    }
}
