#include "core/jobs/work_order_ng_read.h"

#include <vector>

WorkOrderNgRead::WorkOrderNgRead(const QString& controlNo)
    : _controlNo(controlNo)
    , _stamp(OrderNgLedger::instance().readSent(NgOrder::production(controlNo)))
{
}

QString WorkOrderNgRead::settle(const HttpReply& reply) const
{
    OrderNgLedger& ledger = OrderNgLedger::instance();
    const NgOrder orders[] = {NgOrder::production(_controlNo), NgOrder::setup(_controlNo)};
    if (!ledger.unknown(orders[0]) && !ledger.unknown(orders[1])) {
        return QString();
    }
    const Json body = replyJson(reply).value_or(Json());
    std::vector<SettledNgWrite> settled;
    for (const NgOrder& order : orders) {
        const Json& records = jsonMember(jsonMember(body, toStd(order.ngType()).c_str()), "ng_records");
        if (!records.is_array()) {
            continue;
        }
        std::vector<SettledNgWrite> found = ledger.settle(order, _stamp, jsonObjectList(records));
        settled.insert(settled.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return ngSettledText(settled);
}
