// The work-order detail's corrections: one finished batch's quantities, and the work order's
// quantity and processes.
#include "ui/jobs/job_detail_page.h"

#include "core/base/busy_scope.h"
#include "core/exception/order_ng_gate.h"
#include "core/jobs/batch_request_sender.h"
#include "core/jobs/job_process_entry.h"
#include "core/jobs/job_request_error.h"
#include "core/jobs/job_structure_request.h"
#include "core/l10n/app_text.h"
#include "ui/jobs/edit_batch_dialog.h"
#include "ui/jobs/job_structure_dialog.h"
#include "ui/module_home/failed_write.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>

QCoro::Task<void> JobDetailPage::_editBatch(Json batch)
{
    if (_writeBusy) {
        co_return;
    }
    const long long batchId = entryId(batch);
    QPointer<JobDetailPage> self(this);
    const std::optional<EditBatchResult> correction = co_await showEditBatchDialog(this, batch);
    if (!correction || !self || _writeBusy) {
        co_return;
    }
    if (const std::optional<QString> refusal = correction->refusalKey()) {
        SnackBar::show(this, [refusal] { return appText(*refusal); });
        co_return;
    }
    const NgQty ngQty = *correction->ng.count;
    BusyScope busy(this, _writeBusy);
    _showWriteBusy();
    // While an NG write of the order waits, the order is read first: the read names it.
    QCoro::Task<std::optional<NgGatePass>> gate =
        ngPassAfterRead(NgOrder::production(_controlNo), [this] { return _loadJobDetail(false, true); });
    std::optional<NgGatePass> pass = co_await std::move(gate);
    if (!self) {
        co_return;
    }
    if (!pass) {
        busy.release();
        _showWriteBusy();
        SnackBar::show(this, [] { return appText("system_connection_failed"); });
        co_return;
    }
    // No time limit: a slow server still applies it, and leaving the page is always possible.
    NgBatchBody body =
        editBatchBody(std::move(*pass), NgOrder::production(_controlNo), batchId, correction->qty, ngQty);
    std::optional<BatchReply> sent;
    try {
        // Started outside the co_await: GCC 12 destroys a by-value argument inside one twice.
        QCoro::Task<BatchReply> request =
            sendBatchRequest(std::move(body), _session.cookie, BatchRequestHabits::detail());
        sent = co_await std::move(request);
    } catch (const NgGateClosed&) {
        // An NG write of the order was lost while the user answered: nothing was sent.
    }
    if (!self) {
        co_return;
    }
    busy.release();
    _showWriteBusy();
    if (!sent) {
        SnackBar::show(this, [] { return appText("system_connection_failed"); });
        co_return;
    }
    const BatchReply& reply = *sent;
    if (reply.applied()) {
        SnackBar::show(this, [said = plainMessageOr(reply.body, QStringLiteral("edit_completed"))] {
            return shownReplyText(said);
        });
        // The batch's card stays open: 0 for a batch without a process id, none for one unreadable.
        const Json& processId = jsonMember(batch, "job_process_id");
        _expandedProcessId = processId.is_null() ? std::optional<long long>(0) : jsonIntOpt(processId);
        _changed = true;
        co_await _loadJobDetail(false, true);
        co_return;
    }
    // A lost answer is on the order's record (the client put it there): the read after it names it.
    co_await _answerFailedWrite(reply, plainMessageOr(reply.body, QStringLiteral("edit_failed")));
}

QCoro::Task<void> JobDetailPage::_editJobStructure()
{
    // While a change is sent the button does nothing, so new rows are never added twice.
    if (_writeBusy || !_data.job) {
        co_return;
    }
    QPointer<JobDetailPage> self(this);
    // The rows name each process; its batches, thousands of them, are left out of the copy.
    std::vector<Json> processes;
    processes.reserve(_data.processes.size());
    for (const std::shared_ptr<const Json>& entry : _data.processes) {
        if (!entry->is_object()) {
            processes.push_back(*entry);
            continue;
        }
        Json& process = processes.emplace_back(Json::object());
        for (const auto& [key, value] : entry->items()) {
            if (key != "batches") {
                process[key] = value;
            }
        }
    }
    const std::optional<JobStructureChange> change =
        co_await showJobStructureDialog(this, jsonText(*_data.job, "quantity"), std::move(processes));
    if (!change || !self || _writeBusy || !_data.job) {
        co_return;
    }
    BusyScope busy(this, _writeBusy);
    _showWriteBusy();
    std::optional<FailedWrite> failure;
    try {
        co_await updateJobStructure(jsonMember(*_data.job, "id"), change->quantity, change->rows, _session.cookie);
    } catch (const std::exception& error) {
        // No connection, the 10 s limit, or a reply that is no JSON object: it may have been saved.
        failure = failedWrite<JobRequestError>(error, "system_connection_failed");
    }
    if (!self) {
        co_return;
    }
    busy.release();
    _showWriteBusy();
    if (failure) {
        SnackBar::show(this, failure->words);
        if (failure->outcomeUnknown) {
            co_await _loadJobDetail(false, true);
        }
        co_return;
    }
    _changed = true;
    SnackBar::show(this, [] { return appText("job_content_updated"); });
    co_await _loadJobDetail(false, true);
}
