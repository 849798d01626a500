/*
 * Sends the outsource order actions to one server path and turns each reply into a result or an
 * exception. Reads go through _read, which puts the action in the query, and writes through _write
 * with a body from actionBody. Both end in _decode, the one place that tells success from failure.
 * The public methods choose the action, its fields and its time limit, and the reading ones build
 * their result from the decoded object.
 */
#include "core/outsource/outsource_order_api.h"

#include "core/net/action_body.h"
#include "core/net/transport_failure_keys.h"

namespace {

const QString kOutsourceOrderPath = QStringLiteral("/api/outsource_order_api.php");
const QString kOutsourceOrderLoadFailed = TransportFailureKey::outsourceOrderLoadFailed;

ApiHabits habitsFor(const QString& cookie)
{
    // A cookie of blanks alone counts as none and turns the header off; the trimming serves this
    // test only, and the client gets the cookie as given.
    return ApiHabits{.cookie = cookie.trimmed().isEmpty() ? HeaderHabit::Never : HeaderHabit::Always,
                     .contentType = HeaderHabit::Always,
                     .contentTypeValue = QByteArrayLiteral("application/json; charset=utf-8"),
                     .accept = QByteArrayLiteral("application/json")};
}

Json idList(const QList<long long>& ids)
{
    // Starting from an array makes an empty id list go out as [] and not as null.
    Json list = Json::array();
    for (const long long id : ids) {
        list.push_back(id);
    }
    return list;
}

} // namespace

// The cookie is not moved into the client, because habitsFor reads it in the same call and the
// order in which arguments are evaluated is not fixed.
OutsourceOrderApi::OutsourceOrderApi(QString cookie)
    : _client(kOutsourceOrderPath, habitsFor(cookie), cookie)
{
}

Json OutsourceOrderApi::_decode(const HttpReply& reply)
{
    std::optional<Json> body = replyJsonObject(reply);
    if (!body) {
        // Without a JSON object there is no server message to show, so the error carries the
        // built-in key and is marked by unanswered, unlike a refusal below.
        throw unanswered(OutsourceOrderError(kOutsourceOrderLoadFailed));
    }
    // Status and flag must both report success: a 200 reply with "success": false goes on to the
    // error below.
    if (isApiSuccess(reply, *body, ApiSuccess::Any2xx) && jsonFlag(*body, "success", FlagRule::TrueOnly)) {
        return std::move(*body);
    }
    const Json& message = jsonMember(*body, "message");
    // A null message falls back to the load key, for failed writes as well as reads.
    throw OutsourceOrderError(message.is_null() ? kOutsourceOrderLoadFailed : jsonText(message));
}

QCoro::Task<Json> OutsourceOrderApi::_read(const char* action, std::chrono::seconds limit) const
{
    QueryItems query;
    query.append({QStringLiteral("action"), QString::fromLatin1(action)});
    const HttpReply reply = co_await _client.getJson(std::move(query), TimeLimit::whole(limit));
    co_return _decode(reply);
}

QCoro::Task<Json> OutsourceOrderApi::_write(Json body, std::chrono::seconds limit) const
{
    const HttpReply reply = co_await _client.postJson(std::move(body), TimeLimit::whole(limit));
    co_return _decode(reply);
}

QCoro::Task<OutsourceOrderListResult> OutsourceOrderApi::load() const
{
    const Json body = co_await _read("list", kLoadLimit);
    co_return OutsourceOrderListResult::fromJson(body);
}

QCoro::Task<std::vector<OutsourceOrderHistory>> OutsourceOrderApi::loadHistory() const
{
    const Json body = co_await _read("history", kHistoryLimit);
    // Checked before the loop, so that a reply of the wrong shape is refused before any order is
    // built.
    jsonRequireListsOrAbsent(body, {"orders"}, "outsource order history");
    std::vector<OutsourceOrderHistory> orders;
    for (const Json& element : jsonObjectList(body, "orders")) {
        orders.push_back(OutsourceOrderHistory::fromJson(element));
    }
    co_return orders;
}

// Waits for the reply and drops its content; a refusal still reaches the caller, as what _decode
// throws passes through both awaits.
QCoro::Task<void> OutsourceOrderApi::_send(Json body, std::chrono::seconds limit) const
{
    co_await _write(std::move(body), limit);
}

// The writes build their bodies outside a coroutine: GCC 12 cannot keep an initializer list
// alive across a co_await.
QCoro::Task<void> OutsourceOrderApi::deletePending(QList<long long> itemIds) const
{
    return _send(actionBody("delete_pending", {{"item_ids", idList(itemIds)}}), kDeletePendingLimit);
}

QCoro::Task<long long> OutsourceOrderApi::markPrinted(QList<long long> itemIds, QString vendorName, QString processDate,
                                                      QString orderNo, QString dueDate, QString handlerName,
                                                      QString remarks) const
{
    return _newOrderId(_write(actionBody("mark_printed",
                                         {{"item_ids", idList(itemIds)},
                                          {"vendor_name", toStd(vendorName)},
                                          {"process_date", toStd(processDate)},
                                          {"order_no", toStd(orderNo)},
                                          {"due_date", toStd(dueDate)},
                                          {"handler_name", toStd(handlerName)},
                                          {"remarks", toStd(remarks)}}),
                              kMarkPrintedLimit));
}

// Takes the write by value so that the task lives in this coroutine's frame until the reply is in;
// markPrinted is a plain function and its locals end when it returns.
QCoro::Task<long long> OutsourceOrderApi::_newOrderId(QCoro::Task<Json> write)
{
    const Json reply = co_await std::move(write);
    co_return jsonInt(reply, "order_id", 0);
}

QCoro::Task<void> OutsourceOrderApi::markLabelsPrinted(long long orderId) const
{
    return _send(actionBody("mark_labels_printed", {{"order_id", orderId}}), kMarkLabelsPrintedLimit);
}

QCoro::Task<void> OutsourceOrderApi::updateItem(long long itemId, QString vendorName, QString productSpec,
                                                long long quantity, QString unit, QString itemNote) const
{
    // The item travels as "id" here, while deletePending and markPrinted send a list as
    // "item_ids".
    return _send(actionBody("update_item",
                            {{"id", itemId},
                             {"vendor_name", toStd(vendorName)},
                             {"product_spec", toStd(productSpec)},
                             {"quantity", quantity},
                             {"unit", toStd(unit)},
                             {"item_note", toStd(itemNote)}}),
                 kUpdateItemLimit);
}

QCoro::Task<void> OutsourceOrderApi::deleteHistory(long long orderId) const
{
    // The key is the one markPrinted reads its new order number from.
    return _send(actionBody("delete_history", {{"order_id", orderId}}), kDeleteHistoryLimit);
}
