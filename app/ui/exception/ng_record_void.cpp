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
    if (!pass) {
        answered();
        co_return false;
    }
    QCoro::Task<Json> request = api.voidNg(std::move(*pass), target.id);
    const auto outcome = co_await awaitNgCall(std::move(request));
    if (!self) {
        co_return false;
    }
    answered();
    if (!reportNgWrite(page, outcome, "ng_void_success")) {
        co_return false;
    }
    if (outcome.outcomeUnknown) {
        const QString name = appText("void_ng") + QLatin1Char(' ') + jsonText(target.record, "option_name")
            + QLatin1Char(' ') + target.quantity + QStringLiteral(" PCS");
        QCoro::Task<void> lost =
            ngRecordWriteLost(page, std::move(api), *target.order, LostNgWrite::voided(target.id, name));
        co_await std::move(lost);
    }
    co_return bool(self);
}
