#include "core/jobs/work_order_ng_read.h"

#include <vector>

WorkOrderNgRead::WorkOrderNgRead(const QString& controlNo)
    : _controlNo(controlNo)
    , _stamp(OrderNgLedger::instance().readSent(NgOrder::production(controlNo)))
{
}

std::vector<SettledNgWrite> WorkOrderNgRead::settle(const HttpReply& reply) const
{
    OrderNgLedger& ledger = OrderNgLedger::instance();
    const NgOrder orders[] = {NgOrder::production(_controlNo), NgOrder::setup(_controlNo)};
    if (!ledger.unknown(orders[0]) && !ledger.unknown(orders[1])) {
        return {};
    }
    const Json body = replyJson(reply).value_or(Json());
    std::vector<SettledNgWrite> settled;
    for (const NgOrder& order : orders) {
        const Json& side = jsonMember(body, toStd(order.ngType()).c_str());
        if (!side.is_object()) {
            continue;
        }
        // A module's work without the list holds no records, as its own look-up reads it.
        const Json& records = jsonMember(side, "ng_records");
        if (!records.is_null() && !records.is_array()) {
            continue;
        }
        std::vector<SettledNgWrite> found =
            ledger.settle(order, _stamp, records.is_array() ? jsonObjectList(side, "ng_records") : std::vector<Json>{});
        settled.insert(settled.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return settled;
}
