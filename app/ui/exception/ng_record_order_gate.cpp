/*
 * Reads an NG record's order through the look-up of its module and uses the answer to settle
 * writes whose outcome is unknown. readAndSettle is the shared path: it stamps the ledger, awaits
 * the read, settles and shows what was found. readNgRecordOrder drops the read's result,
 * readNgRecordCount takes a count rule from it, and ngRecordWritePass hands the read to
 * ngPassAfterRead as a callback. The page may be destroyed during an await, so a QPointer is
 * tested before a snack bar is shown over it.
 */
#include "ui/exception/ng_record_order_gate.h"

#include "core/exception/ng_record.h"
#include "core/exception/order_ng_gate.h"
#include "core/jobs/work_order_ng_read.h"
#include "core/l10n/app_text.h"
#include "core/production/production_api.h"
#include "core/production/production_run_completion.h"
#include "core/setup/setup_api.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace {

// What a read of the order found: its records, and the count rule of a correction of one of them.
struct NgRecordOrderRead {
    std::vector<Json> records;
    // Takes a record id. The closure shares ownership of the payload it computes from, so it can
    // still be called after the read's coroutine has ended.
    std::function<NgCount(long long)> correctionCount;
};

// Both arguments are references, so the caller must keep them alive until the task finishes;
// readAndSettle does so by holding them in its own coroutine frame.
QCoro::Task<NgRecordOrderRead> readOrder(const ExceptionApi& api, const NgOrder& order)
{
    // Started outside the co_await: GCC 12 destroys a by-value argument inside one twice.
    if (order.module == NgOrder::Module::production) {
        const ProductionApi production(api.cookie(), api.language());
        QCoro::Task<ProductionPayload> read = production.lookup(order.controlNo);
        auto payload = std::make_shared<const ProductionPayload>(co_await std::move(read));
        co_return NgRecordOrderRead{payload->ngRecords, [payload](long long id) {
                                        return productionRecordNgCount(*payload, ngRecordOf(payload->ngRecords, id));
                                    }};
    }
    const SetupApi setup(api.cookie(), api.language());
    QCoro::Task<SetupPayload> read = setup.lookup(order.controlNo);
    auto payload = std::make_shared<const SetupPayload>(co_await std::move(read));
    co_return NgRecordOrderRead{payload->ngRecords, [payload](long long id) {
                                    return setupRecordNgCount(*payload, ngRecordOf(payload->ngRecords, id));
                                }};
}

// Reads the order, settles what waited and names it over the page; none when the read failed.
QCoro::Task<std::optional<NgRecordOrderRead>> readAndSettle(QWidget* page, ExceptionApi api, NgOrder order)
{
    QPointer<QWidget> shown(page);
    OrderNgLedger& ledger = OrderNgLedger::instance();
    // Must come before the request is sent: the stamp ties the answer to this moment, and a write
    // lost later may be missing from the records without that proving anything.
    const OrderNgLedger::Stamp stamp = ledger.readSent(order);
    std::optional<NgRecordOrderRead> read;
    std::vector<SettledNgWrite> found;
    try {
        QCoro::Task<NgRecordOrderRead> request = readOrder(api, order);
        read = co_await std::move(request);
        // Stored before the batch step, so if that step throws, the read is still returned and
        // these findings are still shown.
        found = ledger.settle(order, stamp, read->records);
        // A batch's end or correction is judged by the work order's detail, not the look-up.
        std::vector<SettledNgWrite> batches = co_await settleLostBatchWrites(order, shown.data());
        found.insert(found.end(), batches.begin(), batches.end());
    } catch (const std::exception&) {
        // Settles nothing: the next write reads again.
    }
    // The ledger is settled even when the page is gone; only the message is dropped.
    if (shown && !found.empty()) {
        SnackBar::show(page, [found] { return ngSettledText(found); });
    }
    co_return read;
}

} // namespace

QCoro::Task<void> readNgRecordOrder(QWidget* page, ExceptionApi api, NgOrder order)
{
    QCoro::Task<std::optional<NgRecordOrderRead>> read = readAndSettle(page, std::move(api), std::move(order));
    co_await std::move(read);
}

QCoro::Task<std::optional<NgCount>> readNgRecordCount(QWidget* page, ExceptionApi api, NgOrder order, long long id)
{
    QCoro::Task<std::optional<NgRecordOrderRead>> request = readAndSettle(page, std::move(api), std::move(order));
    const std::optional<NgRecordOrderRead> read = co_await std::move(request);
    if (!read) {
        co_return std::nullopt;
    }
    co_return read->correctionCount(id);
}

QCoro::Task<std::optional<NgGatePass>> ngRecordWritePass(QWidget* page, ExceptionApi api, NgOrder order)
{
    QPointer<QWidget> shown(page);
    QCoro::Task<std::optional<NgGatePass>> gate =
        ngPassAfterRead(order, [page, api, order] { return readNgRecordOrder(page, api, order); });
    std::optional<NgGatePass> pass = co_await std::move(gate);
    // The page is tested before the pass: when it is gone, the caller gets none without a message,
    // even if a pass was granted.
    if (!shown) {
        co_return std::nullopt;
    }
    if (!pass) {
        SnackBar::show(page, [] { return appText("system_connection_failed"); });
    }
    co_return pass;
}
