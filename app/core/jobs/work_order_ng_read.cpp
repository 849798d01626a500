/*
 * Compares NG writes of unknown outcome with what a job-detail reply holds. A WorkOrderNgRead
 * takes the ledger's stamp in its constructor, and settle() passes that stamp, with lists a worker
 * extracts from the body, to the ledger once for production and once for setup.
 * settleLostBatchWrites runs the whole path itself: wait for the ledger, stamp, fetch, settle. A
 * list the reply does not carry stays nullopt and reaches the ledger as a null pointer, distinct
 * from an empty list.
 */
#include "core/jobs/work_order_ng_read.h"

#include "core/base/worker.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/l10n/app_text.h"
#include "core/net/json_object_refs.h"
#include "core/net/reply_json.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

// The NG records of each module, none for a module whose records the reply does not carry, and
// the batches of the order's processes (by which a batch's end or correction is judged).
struct WorkOrderNgLists {
    std::optional<std::vector<Json>> production;
    std::optional<std::vector<Json>> setup;
    std::optional<std::vector<Json>> batches;
};

std::optional<std::vector<Json>> workOrderBatches(const Json& body)
{
    // Without a `processes` array the result is nullopt, not an empty vector, which would say that
    // the order has no batches.
    const Json& processes = jsonMember(body, "processes");
    if (!processes.is_array()) {
        return std::nullopt;
    }
    std::vector<Json> batches;
    for (const Json& process : processes) {
        for (const Json& batch : jsonObjectRefs(process, "batches")) {
            batches.push_back(batch);
        }
    }
    return batches;
}

std::optional<std::vector<Json>> workOrderNgRecords(const Json& body, const char* module)
{
    const Json& side = jsonMember(body, module);
    if (!side.is_object()) {
        return std::nullopt;
    }
    // A module's work without the list holds no records, as its own look-up reads it.
    const Json& records = jsonMember(side, "ng_records");
    if (records.is_null()) {
        return std::vector<Json>{};
    }
    if (!records.is_array()) {
        return std::nullopt;
    }
    return jsonObjectList(records);
}

// On a worker: reads the body parsed ahead when there is one (only reading it, the screen takes
// it next), else parses the text.
WorkOrderNgLists readWorkOrderNgLists(QByteArray body, std::shared_ptr<const ParsedReplyBody> parsed)
{
    const auto lists = [](const Json& json) {
        return WorkOrderNgLists{workOrderNgRecords(json, "production"), workOrderNgRecords(json, "setup"),
                                workOrderBatches(json)};
    };
    // A body parsed ahead but without a value falls through to the text. When parseJson gives
    // nothing, a null Json stands in, so the readers still run.
    if (parsed && parsed->json) {
        return lists(*parsed->json);
    }
    return lists(parseJson(body).value_or(Json()));
}

} // namespace

WorkOrderNgRead::WorkOrderNgRead(const QString& controlNo)
    : _controlNo(controlNo)
    , _stamp(OrderNgLedger::instance().readSent(NgOrder::production(controlNo)))
{
}

QCoro::Task<std::vector<SettledNgWrite>> WorkOrderNgRead::settle(HttpReply reply, QPointer<QObject> screen) const
{
    // What is needed of this object is copied before the first co_await. The coroutine keeps only
    // `this`, and no member is read after a suspension.
    const NgOrder production = NgOrder::production(_controlNo);
    const NgOrder setup = NgOrder::setup(_controlNo);
    const OrderNgLedger::Stamp stamp = _stamp;
    OrderNgLedger& ledger = OrderNgLedger::instance();
    co_await ledger.restored();
    // Checked after the wait, since the screen can go while the coroutine is suspended. With
    // neither module waiting, the body is not read at all.
    if (!screen || (!ledger.unknown(production) && !ledger.unknown(setup))) {
        co_return std::vector<SettledNgWrite>{};
    }
    std::shared_ptr<const ParsedReplyBody> parsed;
    if (reply.parsed && !reply.parsed->handedOver) {
        parsed = reply.parsed;
    }
    WorkOrderNgLists lists = co_await onWorker(&readWorkOrderNgLists, reply.body, parsed);
    if (!screen) {
        co_return std::vector<SettledNgWrite>{};
    }
    std::vector<SettledNgWrite> settled;
    // This and the record pointers point into `lists`, so both modules must be settled before it
    // is moved to the worker for freeing.
    const std::vector<Json>* batches = lists.batches ? &*lists.batches : nullptr;
    const auto settleModule = [&](const NgOrder& order, const std::optional<std::vector<Json>>& records) {
        std::vector<SettledNgWrite> found =
            ledger.settle(order, stamp, NgOrderHolds{records ? &*records : nullptr, batches});
        settled.insert(settled.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    };
    settleModule(production, lists.production);
    settleModule(setup, lists.setup);
    freeOnWorker(std::move(lists));
    co_return settled;
}

QCoro::Task<std::vector<SettledNgWrite>> settleLostBatchWrites(NgOrder order, QPointer<QObject> screen)
{
    OrderNgLedger& ledger = OrderNgLedger::instance();
    co_await ledger.restored();
    if (!screen || !ledger.waitsForBatches(order)) {
        co_return std::vector<SettledNgWrite>{};
    }
    // Stamped before the request goes out: a stamp taken after the reply could also cover writes
    // which that reply does not show yet.
    const WorkOrderNgRead read(order.controlNo);
    const HttpReply reply = co_await fetchJobDetail(order.controlNo, AppText::currentLanguage());
    if (!screen || reply.status != 200) {
        co_return std::vector<SettledNgWrite>{};
    }
    co_return co_await read.settle(reply, screen);
}
