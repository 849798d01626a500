#include "ui/exception/ng_record_order_gate.h"

#include "core/base/fire_and_forget.h"
#include "core/exception/order_ng_gate.h"
#include "core/l10n/app_text.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>

#include <exception>
#include <vector>

namespace {

QCoro::Task<std::vector<Json>> orderRecords(const ExceptionApi& api, const NgOrder& order)
{
    // Started outside the co_await: GCC 12 destroys a by-value argument inside one twice.
    if (order.module == NgOrder::Module::production) {
        const ProductionApi production(api.cookie(), api.language());
        QCoro::Task<ProductionPayload> read = production.lookup(order.controlNo);
        co_return (co_await std::move(read)).ngRecords;
    }
    const SetupApi setup(api.cookie(), api.language());
    QCoro::Task<SetupPayload> read = setup.lookup(order.controlNo);
    co_return (co_await std::move(read)).ngRecords;
}

} // namespace

QCoro::Task<void> readNgRecordOrder(QWidget* page, ExceptionApi api, NgOrder order)
{
    QPointer<QWidget> shown(page);
    OrderNgLedger& ledger = OrderNgLedger::instance();
    const OrderNgLedger::Stamp stamp = ledger.readSent(order);
    std::vector<SettledNgWrite> found;
    try {
        QCoro::Task<std::vector<Json>> read = orderRecords(api, order);
        const std::vector<Json> records = co_await std::move(read);
        found = ledger.settle(order, stamp, records);
    } catch (const std::exception&) {
        // Settles nothing: the next write reads again.
    }
    if (shown && !found.empty()) {
        fireAndForget(SnackBar::showOnceWorded(page, [found] { return ngSettledText(found); }));
    }
}

QCoro::Task<std::optional<NgGatePass>> ngRecordWritePass(QWidget* page, ExceptionApi api, NgOrder order)
{
    QPointer<QWidget> shown(page);
    QCoro::Task<std::optional<NgGatePass>> gate =
        ngPassAfterRead(order, [page, api, order] { return readNgRecordOrder(page, api, order); });
    std::optional<NgGatePass> pass = co_await std::move(gate);
    if (!shown) {
        co_return std::nullopt;
    }
    if (!pass) {
        SnackBar::show(page, appText("system_connection_failed"));
    }
    co_return pass;
}

QCoro::Task<void> ngRecordWriteLost(QWidget* page, ExceptionApi api, NgOrder order, LostNgWrite write)
{
    OrderNgLedger::instance().lost(order, std::move(write));
    QCoro::Task<void> read = readNgRecordOrder(page, std::move(api), std::move(order));
    co_await std::move(read);
}
