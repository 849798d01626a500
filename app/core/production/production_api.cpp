/*
 * Sends the production requests and turns the replies into payloads or exceptions. Reads go
 * through `_get` and writes through `_post`; both add the language, decode the body and let only a
 * successful object through. The public methods build the query or body and convert what comes
 * back. NG writes first give up a gate pass and run inside `keptIfAnswerLost`, which is handed a
 * description of the write. Parameters are taken by value because a coroutine may outlive its
 * caller's arguments.
 */
#include "core/production/production_api.h"

#include "core/exception/ng_entry_bodies.h"
#include "core/exception/ng_write_lost_answer.h"
#include "core/net/action_body.h"
#include "core/net/api_debug.h"
#include "core/net/reply_charset.h"
#include "core/net/transport_failure_keys.h"

#include <stdexcept>

namespace {

// Stands in when a refusal carries no `message_key`, for reads as well as writes.
const QString kProductionSaveFailed = TransportFailureKey::productionSaveFailed;

// Both conditions must hold: status 200 with `success` false is refused, and so is status 500 with
// `success` true. The body must already be known to be an object, which both callers check first.
Json refusedOrObject(const HttpReply& reply, Json body)
{
    if (reply.status != 200 || !jsonFlag(body, "success", FlagRule::TrueOnly)) {
        throw ProductionApiException(jsonTextOpt(body, "message_key").value_or(kProductionSaveFailed));
    }
    return body;
}

Json decodedJson(const HttpReply& reply)
{
    // A body in another charset is never parsed ahead (withLargeBodyParsed).
    std::optional<Json> json = replyCharsetIsUtf8(reply) ? replyJson(reply) : parseJson(replyBodyAsUtf8(reply));
    if (!json) {
        // A body that is not JSON raises the transport's exception type, not
        // `ProductionApiException`, so handlers of refusals do not catch it.
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("production reply is not JSON"));
    }
    return std::move(*json);
}

} // namespace

// `messageKey` is what screens translate; the English text is the same for each refusal.
ProductionApiException::ProductionApiException(QString messageKey)
    : ApiError(std::move(messageKey), "production request failed")
{
}

ProductionApi::ProductionApi(QString cookie, QString language)
    : ApiClient(QStringLiteral("/api/production_api.php"), ApiHabits{.cookie = HeaderHabit::Always}, std::move(cookie),
                std::move(language))
{
}

// The action must be the first query item, since its value is read by position. It picks the
// fallback key and names the request in the timing log.
QCoro::Task<Json> ProductionApi::_get(QueryItems query, std::chrono::milliseconds limit) const
{
    const QString action = query.value(0).second;
    // Used for a timeout and for a reply that is JSON but no object; a refusal takes its key in
    // `refusedOrObject`.
    const QString fallback =
        action == QLatin1String("home_lists") ? QString(TransportFailureKey::homeListsFailed) : kProductionSaveFailed;
    query.append({QStringLiteral("lang"), language()});
    HttpReply reply;
    try {
        reply = co_await getJson(query, TimeLimit::whole(limit));
    } catch (const HttpException& error) {
        // Only a timeout becomes a production error, marked by `unanswered`; other transport
        // failures pass through unchanged.
        if (error.kind() == HttpException::Kind::Timeout) {
            throw unanswered(ProductionApiException(fallback));
        }
        throw;
    }
    // Logged before decoding, so a reply with an unusable body is timed too.
    logApiTiming(QStringLiteral("production_api ") + action, reply.status);
    Json json = decodedJson(reply);
    // An array or a bare value is valid JSON but has no fields to read, so it must stop here
    // before `refusedOrObject`.
    if (!json.is_object()) {
        throw ProductionApiException(fallback);
    }
    co_return refusedOrObject(reply, std::move(json));
}

// Unlike `_get`, this translates no timeout: an `HttpException` from sending reaches the caller as
// it is.
QCoro::Task<Json> ProductionApi::_post(Json json) const
{
    // A write of an order makes the reads of it sent before stale, whichever screen sent them.
    if (const std::optional<QString> controlNo = jsonTextOpt(json, "control_no")) {
        // Comes before the send, so the order's earlier reads count as stale even if this request
        // then fails.
        OrderNgLedger::instance().writeMade(NgOrder::production(*controlNo));
    }
    // Set last, so it replaces a `lang` already in the body.
    json["lang"] = toStd(language());
    const HttpReply reply = co_await postJson(std::move(json), TimeLimit::whole(kLimit));
    Json decoded = decodedJson(reply);
    // Such a reply does not tell whether the write was made, so the error goes through
    // `unanswered`; a refusal below is a definite answer and does not.
    if (!decoded.is_object()) {
        throw unanswered(ApiError(QStringLiteral("system_connection_failed")));
    }
    co_return refusedOrObject(reply, std::move(decoded));
}

QCoro::Task<ProductionPayload> ProductionApi::lookup(QString controlNo) const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("lookup")}, {QStringLiteral("control_no"), controlNo}};
    co_return ProductionPayload::fromJson(co_await _get(std::move(query)));
}

// Has its own time limit and hands the reply object on unconverted.
QCoro::Task<Json> ProductionApi::homeLists() const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("home_lists")}};
    co_return co_await _get(std::move(query), kHomeListsLimit);
}

QCoro::Task<std::vector<Json>> ProductionApi::ngOptions() const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("ng_options")}};
    const Json reply = co_await _get(std::move(query));
    // Must come before the list is read: `options` may be absent, but not of another type.
    jsonRequireListsOrAbsent(reply, {"options"}, "production NG options");
    co_return jsonObjectList(reply, "options");
}

QCoro::Task<Json> ProductionApi::abnormalHistory(QList<QPair<QString, QString>> filters) const
{
    // The action goes in ahead of the filters because `_get` reads it from the first place.
    QueryItems query{{QStringLiteral("action"), QStringLiteral("abnormal_history")}};
    for (const auto& filter : filters) {
        // A filter never renames the request or its language.
        if (filter.first != QLatin1String("action") && filter.first != QLatin1String("lang")) {
            // So {"limit", "200"} is passed on, while {"action", "lookup"} is dropped without an
            // error.
            query.append(filter);
        }
    }
    co_return co_await _get(std::move(query));
}

QCoro::Task<Json> ProductionApi::abnormalDetail(long long abnormalId) const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("abnormal_detail")},
                     {QStringLiteral("abnormal_id"), QString::number(abnormalId)}};
    co_return co_await _get(std::move(query));
}

// Uses a time limit of its own instead of the one `_get` applies by default.
QCoro::Task<ProductionOverdueActiveResult> ProductionApi::overdueActive() const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("overdue_active")}};
    co_return ProductionOverdueActiveResult::fromJson(co_await _get(std::move(query), kOverdueLimit));
}

// The reply is handled in two steps: a refusal to start has already been thrown by `_post`, so
// what fails afterwards concerns the refreshed data, and is reported under its own key.
QCoro::Task<ProductionPayload> ProductionApi::startRun(QString controlNo, long long stageNo, long long moldQty,
                                                       long long plannedQty, std::optional<QString> machineCode) const
{
    Json json = actionBody(
        "start_run",
        {{"control_no", toStd(controlNo)}, {"stage_no", stageNo}, {"mold_qty", moldQty}, {"planned_qty", plannedQty}});
    // " M3 " is sent as "M3"; with no code or a blank one the field is left out, not sent empty.
    if (const QString code = machineCode.value_or(QString()).trimmed(); !code.isEmpty()) {
        json["machine_code"] = toStd(code);
    }
    const Json reply = co_await _post(std::move(json));
    const QString refreshFailed = QStringLiteral("setup_refresh_failed");
    // `_post` has already seen `success` true here, so the start was accepted and only the data
    // after it is lacking.
    if (jsonFlag(reply, "refresh_failed", FlagRule::TrueOnly)) {
        throw ProductionApiException(refreshFailed);
    }
    try {
        co_return ProductionPayload::fromJson(reply);
    } catch (const std::invalid_argument&) {
        // A payload that cannot be read gets the same key as `refresh_failed`, since the start was
        // accepted in both cases. The other writes let this exception through.
        throw ProductionApiException(refreshFailed);
    }
}

// Leaving the gate uses up the pass and yields the control number, so the order comes from the
// pass and not from a separate argument.
QCoro::Task<ProductionPayload> ProductionApi::addNg(NgGatePass order, NgQty quantity, NgAddition entry,
                                                    QString note) const
{
    const QString controlNo = std::move(order).leave(NgOrder::Module::production);
    // The checked quantity overwrites what the entry carried, so the body, the entry's name and
    // the kept record agree.
    entry.quantity = quantity.value();
    Json json = ngAddBody(controlNo, entry.optionId, quantity, note, entry.runId);
    // The body and the name both read `entry`, so they must be built before it is moved into
    // `LostNgWrite::added`.
    const QString name = ngEntryName(entry.optionName, QString::number(entry.quantity));
    QCoro::Task<Json> request = keptIfAnswerLost(NgOrder::production(controlNo),
                                                 LostNgWrite::added(std::move(entry), name), _post(std::move(json)));
    co_return ProductionPayload::fromJson(co_await std::move(request));
}

QCoro::Task<ProductionPayload> ProductionApi::updateNg(NgGatePass order, NgRecordRef record, NgQty quantity) const
{
    // The pass is given up against the record's own order. The control number it yields is not
    // needed, as the body names the record by `ng_id`.
    std::move(order).leave(record.order);
    Json json = actionBody("update_ng", {{"ng_id", record.id}, {"quantity", quantity.value()}});
    // The record is kept with its new quantity, so a lost answer can be matched with the
    // correction that was sent.
    QCoro::Task<Json> request =
        keptIfAnswerLost(record.order, record.corrected(quantity.value()), _post(std::move(json)));
    co_return ProductionPayload::fromJson(co_await std::move(request));
}

// Unlike a correction, a void puts the control number into its body, taken from the pass.
QCoro::Task<ProductionPayload> ProductionApi::voidNg(NgGatePass order, NgRecordRef record,
                                                     std::optional<QString> reason) const
{
    const QString controlNo = std::move(order).leave(record.order);
    Json json = ngVoidBody(controlNo, record.id, reason);
    QCoro::Task<Json> request = keptIfAnswerLost(record.order, record.voided(), _post(std::move(json)));
    co_return ProductionPayload::fromJson(co_await std::move(request));
}

// Needs no gate pass and is not wrapped by `keptIfAnswerLost`: a transport failure simply reaches
// the caller.
QCoro::Task<ProductionPayload> ProductionApi::updateCompletedQty(QString controlNo, long long runId,
                                                                 long long processedQty, QString reason) const
{
    Json json = actionBody("update_completed_qty",
                           {{"control_no", toStd(controlNo)},
                            {"run_id", runId},
                            {"processed_qty", processedQty},
                            {"reason", toStd(reason)}});
    co_return ProductionPayload::fromJson(co_await _post(std::move(json)));
}

// Takes a gate pass as the NG writes do, but records no lost write: if the answer is lost, the
// caller gets the exception alone.
QCoro::Task<ProductionPayload> ProductionApi::completeRun(NgGatePass order, long long runId, long long processedQty,
                                                          NgQty ngQty) const
{
    const QString controlNo = std::move(order).leave(NgOrder::Module::production);
    Json json = actionBody("complete_run",
                           {{"control_no", toStd(controlNo)},
                            {"run_id", runId},
                            {"processed_qty", processedQty},
                            {"ng_qty", ngQty.value()}});
    co_return ProductionPayload::fromJson(co_await _post(std::move(json)));
}

// `requestId` is sent as given and none is made here, so a caller that repeats a request decides
// whether it carries the same id.
QCoro::Task<ProductionPayload> ProductionApi::startAbnormal(QString controlNo, long long runId, QString machineCode,
                                                            QString reasonCode, QString note, QString requestId) const
{
    Json json = actionBody("start_abnormal",
                           {{"control_no", toStd(controlNo)},
                            {"run_id", runId},
                            {"machine_code", toStd(machineCode)},
                            {"reason_code", toStd(reasonCode)},
                            {"note", toStd(note)},
                            {"request_id", toStd(requestId)}});
    co_return ProductionPayload::fromJson(co_await _post(std::move(json)));
}

// `machineCode` is sent even when empty, unlike in `startRun`, which leaves a blank code out.
QCoro::Task<ProductionPayload> ProductionApi::resumeAbnormal(QString controlNo, long long runId, QString machineCode,
                                                             QString requestId, QString resumeNote) const
{
    Json json = actionBody("resume_abnormal",
                           {{"control_no", toStd(controlNo)},
                            {"run_id", runId},
                            {"machine_code", toStd(machineCode)},
                            {"request_id", toStd(requestId)},
                            {"resume_note", toStd(resumeNote)}});
    co_return ProductionPayload::fromJson(co_await _post(std::move(json)));
}

// Differs from `resumeAbnormal` in its action and in carrying no note.
QCoro::Task<ProductionPayload> ProductionApi::resumeFromFault(QString controlNo, long long runId, QString machineCode,
                                                              QString requestId) const
{
    Json json = actionBody("resume_from_fault",
                           {{"control_no", toStd(controlNo)},
                            {"run_id", runId},
                            {"machine_code", toStd(machineCode)},
                            {"request_id", toStd(requestId)}});
    co_return ProductionPayload::fromJson(co_await _post(std::move(json)));
}

// `reason` and `reasonCode` are separate fields: the code goes out as `reason_code`, the free text
// as `reason`. The reply object is returned unconverted.
QCoro::Task<Json> ProductionApi::updateAbnormal(long long abnormalId, QString reasonCode, QString note,
                                                QString resumeNote, QString reason) const
{
    Json json = actionBody("update_abnormal",
                           {{"abnormal_id", abnormalId},
                            {"reason_code", toStd(reasonCode)},
                            {"note", toStd(note)},
                            {"resume_note", toStd(resumeNote)},
                            {"reason", toStd(reason)}});
    co_return co_await _post(std::move(json));
}

// The pause is named by its id alone; a refusal arrives as an exception, so a returned object
// means success.
QCoro::Task<Json> ProductionApi::deleteAbnormal(long long abnormalId) const
{
    Json json = actionBody("delete_abnormal", {{"abnormal_id", abnormalId}});
    co_return co_await _post(std::move(json));
}
