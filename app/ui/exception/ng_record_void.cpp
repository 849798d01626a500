/*
 * Runs one void from question to report as a single coroutine. Each await is followed by a test of
 * the QPointer, because the page may be destroyed meanwhile.
 */
#include "ui/exception/ng_record_void.h"

#include "core/exception/ng_call_outcome.h"
#include "core/l10n/app_text.h"
#include "ui/exception/ng_record_order_gate.h"
#include "ui/exception/ng_void_confirmation.h"
#include "ui/exception/ng_write_report.h"

#include <QPointer>

#include <utility>

QCoro::Task<bool> voidNgRecord(QWidget* page, ExceptionApi api, NgRecordVoid target, std::function<void()> answered)
{
    QPointer<QWidget> self(page);
    QCoro::Task<bool> question = confirmNgVoid(page, target.record, target.quantity);
    const bool confirmed = co_await std::move(question);
    if (!self) {
        co_return false;
    }
    std::optional<NgGatePass> pass;
    if (confirmed && target.order) {
        QCoro::Task<std::optional<NgGatePass>> gate = ngRecordWritePass(page, api, *target.order);
        pass = co_await std::move(gate);
    }
    if (!self) {
        co_return false;
    }
    // Three cases meet here with no pass: the question was declined, the record has no order, or
    // the gate gave none.
    if (!pass) {
        answered();
        co_return false;
    }
    // The order can be dereferenced from here on, since a pass is obtained only in the branch that
    // tested it.
    const NgRecordRef record{*target.order, target.id, jsonText(target.record, "option_name"), target.quantity};
    QCoro::Task<Json> request = api.voidNg(std::move(*pass), record);
    const auto outcome = co_await awaitNgCall(std::move(request));
    if (!self) {
        co_return false;
    }
    answered();
    if (!reportNgWrite(page, outcome, "ng_void_success")) {
        co_return false;
    }
    // `answered` has already run, so this further read does not hold it back.
    if (outcome.outcomeUnknown) {
        // The client kept it on the order's record: the read names what the server holds.
        QCoro::Task<void> read = readNgRecordOrder(page, std::move(api), *target.order);
        co_await std::move(read);
    }
    co_return bool(self);
}
