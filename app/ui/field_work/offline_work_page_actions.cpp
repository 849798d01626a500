// The off-line screen's writes: start a batch or confirm a material quantity, finish the running
// batch with its NG count, and in area 1 the temporary close of a step and the forced close.
#include "ui/field_work/offline_work_page.h"

#include "core/base/busy_scope.h"
#include "core/exception/order_ng_gate.h"
#include "core/field_work/offline_process_rules.h"
#include "core/field_work/offline_work_order.h"
#include "core/jobs/quantity_input.h"
#include "core/l10n/app_text.h"
#include "ui/exception/complete_ask_ng_dialog.h"
#include "ui/exception/ng_count_dialog.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/snack_bar.h"

#include <QLineEdit>
#include <QPointer>

// Adds the session's cookie and the request habits of this page's scope. The _postBusy overload
// for an NgBatchBody passes the same two itself instead of coming through here, so a change to
// either belongs in both places.
QCoro::Task<BatchReply> OfflineWorkPage::_post(BatchEndpoint endpoint, Json body)
{
    return sendBatchRequest(endpoint, std::move(body), _session.cookie,
                            BatchRequestHabits::offline(operationScopeOf(_scope)));
}

// Draws the page busy, sends through _post and draws it idle again. An empty result means only
// that the page was destroyed during the wait, so the caller must return without touching a
// member; a request that failed still comes back as a reply.
QCoro::Task<std::optional<BatchReply>> OfflineWorkPage::_postBusy(BatchEndpoint endpoint, Json body)
{
    // The page can be deleted while the request is out, and the coroutine then resumes with a
    // dangling this; the guarded pointer is what tells.
    QPointer<OfflineWorkPage> self(this);
    BusyScope busy(this, _busy);
    _render();
    BatchReply reply = co_await _post(endpoint, std::move(body));
    if (!self) {
        co_return std::nullopt;
    }
    // Released by hand before the redraw: left to the end of the scope, the flag would still be
    // set when _render reads it.
    busy.release();
    _render();
    co_return reply;
}

QCoro::Task<std::optional<BatchReply>> OfflineWorkPage::_postBusy(NgBatchBody body)
{
    QPointer<OfflineWorkPage> self(this);
    BusyScope busy(this, _busy);
    _render();
    // Kept in a local rather than awaited in place, for the by-value argument reason given in
    // _finish.
    QCoro::Task<BatchReply> request =
        sendBatchRequest(std::move(body), _session.cookie, BatchRequestHabits::offline(operationScopeOf(_scope)));
    BatchReply reply = co_await std::move(request);
    if (!self) {
        co_return std::nullopt;
    }
    busy.release();
    _render();
    co_return reply;
}

// Returns a function rather than a text, so the words are looked up when the snack bar asks for
// them. Callers test applied() first; Applied is listed here only to complete the switch.
SnackBar::Words OfflineWorkPage::_failureWords(const BatchReply& reply, SnackBar::Words refusedFallback)
{
    switch (reply.outcome) {
    case BatchReply::Outcome::Refused: {
        // The server's own message stays as it came.
        const QString message = jsonText(reply.body, "message");
        if (message.isEmpty()) {
            return refusedFallback;
        }
        return [message] { return message; };
    }
    case BatchReply::Outcome::NotAnObject:
        return [] { return appText("invalid_response"); };
    case BatchReply::Outcome::Applied:
    case BatchReply::Outcome::Failed:
        break;
    }
    // No reply in time, no connection, or a body that is no JSON.
    return [] { return appText("system_connection_failed"); };
}

// Shows the words before the read, so the user need not wait for _load to learn of the failure. A
// plain refusal ends there, because the server's answer is known.
QCoro::Task<void> OfflineWorkPage::_answerFailedBatch(BatchReply reply, SnackBar::Words failure)
{
    _show(std::move(failure));
    if (reply.outcomeUnknown()) {
        // It may have been applied all the same: the order is read again.
        co_await _load();
    }
}

void OfflineWorkPage::_show(SnackBar::Words words)
{
    SnackBar::show(this, [words] {
        QString text = words();
        const qsizetype at = text.indexOf(QLatin1String("Exception: "));
        // 11 is the length of "Exception: " with its space, so "Exception: Busy" is shown as
        // "Busy". The match may stand anywhere in the text, and a second one stays.
        if (at >= 0) {
            text.remove(at, 11);
        }
        return text;
    });
}

// Checks the typed quantity against the chosen step, then sends either a material confirmation or
// a batch start to the same endpoint. Success leaves the page, so nothing is read again here.
QCoro::Task<void> OfflineWorkPage::_start()
{
    // Empty or unreadable input becomes 0 and is refused by the same test as a typed 0.
    const long long qty = integerFromInput(_quantityField->text()).value_or(0);
    if (qty < 1) {
        _show([] { return appText("offline_work_qty_positive"); });
        co_return;
    }
    if (_busy || !_currentProcess) {
        co_return;
    }
    // A copy, so the limit, the id and the material choice all come from one state of the step.
    const Json process = *_currentProcess;
    const long long available = offlineAvailableQty(process);
    // The full available quantity is allowed: with 5 available, 5 passes and 6 is refused with 5
    // put in place of {n}.
    if (qty > available) {
        _show([available] {
            return appText("offline_work_qty_over").replace(QStringLiteral("{n}"), QString::number(available));
        });
        co_return;
    }
    const Json& processId = jsonMember(process, "id");
    const bool material = isMaterialWorkProcess(process);
    // One request id per press: a repeated delivery of this request is applied once.
    Json body = material
        ? completeMaterialQtyBody(processId, qty, offlineMaterialRequestId(operationScopeOf(_scope), processId))
        : startBatchBody(processId, qty);
    QPointer<OfflineWorkPage> self(this);
    const std::optional<BatchReply> reply = co_await _postBusy(BatchEndpoint::ProcessBatch, std::move(body));
    if (!reply || !self) {
        co_return;
    }
    if (!reply->applied()) {
        SnackBar::Words failure = _failureWords(*reply, [material] {
            return appText(material ? "offline_work_material_failed" : "offline_work_start_failed");
        });
        co_await _answerFailedBatch(*reply, std::move(failure));
        co_return;
    }
    _quantityField->clear();
    popToSystemHome(this);
}

// Works in three stages: get a pass from the NG gate, ask the user for the count, then send both
// with the batch id. Each wait lets other events run, so the page, the batch and the busy flag are
// tested again after the waits that can change them.
QCoro::Task<void> OfflineWorkPage::_finish()
{
    if (_busy || !_activeBatch) {
        co_return;
    }
    QPointer<OfflineWorkPage> self(this);
    std::optional<NgGatePass> pass;
    {
        // While an NG write of the order waits, the order is read first: the read names it.
        BusyScope busy(this, _busy);
        _render();
        QCoro::Task<std::optional<NgGatePass>> gate =
            ngPassAfterRead(NgOrder::production(_controlNo), [this] { return _load(); });
        pass = co_await std::move(gate);
        if (!self) {
            co_return;
        }
    }
    // The block above has ended and freed the busy flag, so this draws the page idle while the
    // dialogs are open; _postBusy takes the flag again for the sending.
    _render();
    if (!pass) {
        _show([] { return appText("system_connection_failed"); });
        co_return;
    }
    // The gate can run _load, after which there may be no running batch left to finish.
    if (!_activeBatch) {
        co_return;
    }
    // The copy keeps the count check and the id sent on the same batch, even if _activeBatch
    // changes while the user answers.
    const Json batch = *_activeBatch;
    const CompleteAskNgChoice choice = co_await showCompleteAskNgDialog(this);
    if (!self || choice == CompleteAskNgChoice::cancelled) {
        co_return;
    }
    // The answer without NG goes through the same ruling as a typed count, as "0".
    QString typed = QStringLiteral("0");
    if (choice == CompleteAskNgChoice::hasNg) {
        std::optional<QString> asked = co_await showNgCountDialog(this);
        if (!self || !asked) {
            co_return;
        }
        typed = std::move(*asked);
    }
    const NgCountRuling ngQty = offlineBatchNgCount(batch).total(typed);
    if (!ngQty.count) {
        _show([exceeds = ngQty.refusal == NgCountRuling::Refusal::exceeds] {
            return appText(exceeds ? "ng_exceeds_processed" : "setup_ng_qty_invalid");
        });
        co_return;
    }
    // Another action may have started while the dialogs were open.
    if (_busy) {
        co_return;
    }
    // Declared outside the try so that the reply outlives it. The pass is moved into the body and
    // serves this one send; another press has to get a new one.
    std::optional<BatchReply> reply;
    try {
        // Started outside the co_await: GCC 12 destroys a by-value argument inside one twice.
        QCoro::Task<std::optional<BatchReply>> request = _postBusy(completeBatchBody(
            std::move(*pass), NgOrder::production(_controlNo), jsonMember(batch, "id"), *ngQty.count));
        reply = co_await std::move(request);
    } catch (const NgGateClosed&) {
        // An NG write of the order was lost while the user answered: nothing was sent.
        if (self) {
            _show([] { return appText("system_connection_failed"); });
        }
        co_return;
    }
    if (!reply || !self) {
        co_return;
    }
    if (!reply->applied()) {
        // A lost answer: the read sent after it settles the end and names what the server holds.
        SnackBar::Words failure = _failureWords(*reply, [] { return appText("offline_work_finish_failed"); });
        co_await _answerFailedBatch(*reply, std::move(failure));
        co_return;
    }
    // Message and navigator are both taken before the pop. The snack bar goes on the navigator
    // because _show speaks only while this page is shown.
    const QString message = jsonText(reply->body, "message");
    Navigator* navigator = Navigator::of(this);
    popToSystemHome(this);
    if (navigator) {
        SnackBar::show(navigator,
                       [message] { return message.isEmpty() ? appText("offline_work_batch_done") : message; });
    }
}

// Asks for confirmation, closes the chosen step and reads the order again; unlike a start or
// finish, it stays on the page.
QCoro::Task<void> OfflineWorkPage::_tempClose()
{
    if (!_currentProcess || _busy || !_hasJobPermission(QStringLiteral("temp_close_process"))) {
        co_return;
    }
    // Copied before the dialog opens, so the step that is closed is the one the user was asked
    // about, even if the selection changes meanwhile.
    const Json processId = jsonMember(*_currentProcess, "id");
    QPointer<OfflineWorkPage> self(this);
    const bool confirmed =
        co_await showConfirmDialog(this, appText("temp_close_process"), appText("temp_close_process_confirm"),
                                   appText("dialog_cancel"), appText("temp_close_process"), ConfirmStyle::destructive);
    if (!confirmed || !self || _busy) {
        co_return;
    }
    const std::optional<BatchReply> reply =
        co_await _postBusy(BatchEndpoint::ProcessBatch, tempCloseProcessBody(processId));
    if (!reply || !self) {
        co_return;
    }
    if (!reply->applied()) {
        SnackBar::Words failure = _failureWords(*reply, [] { return appText("temp_close_process_failed"); });
        co_await _answerFailedBatch(*reply, std::move(failure));
        co_return;
    }
    const QString message = jsonText(reply->body, "message");
    // The server's own message stays as it came.
    _show([message] { return message.isEmpty() ? appText("temp_close_process_success") : message; });
    // The choice is dropped before the read, so that _load does not begin with the closed step
    // still selected.
    _selectedProcessId.reset();
    co_await _load();
}

// Works on the whole order by its control number, so no step has to be selected.
QCoro::Task<void> OfflineWorkPage::_forceClose()
{
    if (_busy || !_hasJobPermission(QStringLiteral("force_close_job"))) {
        co_return;
    }
    QPointer<OfflineWorkPage> self(this);
    const bool confirmed =
        co_await showConfirmDialog(this, appText("force_close_job"), appText("confirm_force_close_job"),
                                   appText("dialog_cancel"), appText("force_close_job"), ConfirmStyle::destructive);
    if (!confirmed || !self || _busy) {
        co_return;
    }
    const std::optional<BatchReply> reply =
        co_await _postBusy(BatchEndpoint::ForceCloseJob, forceCloseJobBody(_controlNo));
    if (!reply || !self) {
        co_return;
    }
    // Tested before applied(): an unknown outcome is not an applied one either, and would
    // otherwise be shown as a refusal without the order being read again.
    if (reply->outcomeUnknown()) {
        co_await _answerFailedBatch(*reply, [] { return appText("system_connection_failed"); });
        co_return;
    }
    if (!reply->applied()) {
        // The refusal's key is translated.
        _show([key = readApiError(reply->body, QStringLiteral("force_close_failed")).text] { return appText(key); });
        co_return;
    }
    _show([] { return appText("force_close_success"); });
    _selectedProcessId.reset();
    co_await _load();
}
