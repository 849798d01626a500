/*
 * Lists the machine occupancies that are active and clears single runs, through one endpoint. Both
 * calls build an action body and share one posting step, which adds the language, decodes the
 * reply and throws unless it was accepted. The callers therefore work with a successful JSON
 * object and hold no status checks.
 */
#include "core/admin/machine_occupancy_manage_api.h"

#include "core/net/action_body.h"

OccupancyManageException::OccupancyManageException(QString messageKey)
    : ApiError(std::move(messageKey), "occupancy request failed")
{
}

MachineOccupancyManageApi::MachineOccupancyManageApi(QString cookie, QString language)
    : ApiClient(QStringLiteral("/api/machine_occupancy_manage_api.php"), ApiHabits{}, std::move(cookie),
                std::move(language))
{
}

QCoro::Task<std::vector<OccupancyActiveItem>> MachineOccupancyManageApi::listActive() const
{
    Json body = actionBody("list_active", {});
    const Json reply = co_await _post(std::move(body));
    // A reply without items passes this check and gives an empty list.
    jsonRequireListsOrAbsent(reply, {"items"}, "occupancy list");
    std::vector<OccupancyActiveItem> items;
    for (const Json& object : jsonObjectList(reply, "items")) {
        items.push_back(OccupancyActiveItem::fromJson(object));
    }
    co_return items;
}

QCoro::Task<void> MachineOccupancyManageApi::clearRun(QString workType, long long runId, QString requestId,
                                                      QString clearReason) const
{
    Json body = actionBody("clear_run",
                           {{"work_type", toStd(workType)},
                            {"run_id", runId},
                            {"request_id", toStd(requestId)},
                            {"clear_reason", toStd(clearReason)}});
    // The reply's content is not used: finishing without an exception is the sign that the run was
    // cleared.
    co_await _post(std::move(body));
}

QCoro::Task<Json> MachineOccupancyManageApi::_post(Json body) const
{
    body["lang"] = toStd(language());
    const HttpReply reply = co_await postJson(std::move(body), TimeLimit::whole(kLimit));
    // Tested before decoding, because an empty body is not JSON either and would otherwise end as
    // the transport exception below. A body of blanks counts as empty.
    if (reply.body.trimmed().isEmpty()) {
        throw unanswered(OccupancyManageException(QStringLiteral("nas_connection_failed")));
    }
    std::optional<Json> json = replyJson(reply);
    if (!json) {
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("occupancy reply is not JSON"));
    }
    if (!json->is_object()) {
        throw unanswered(OccupancyManageException(QStringLiteral("nas_connection_failed")));
    }
    // Both conditions must hold, and the status exactly: 201 with success true is still a refusal.
    if (reply.status == 200 && jsonFlag(*json, "success", FlagRule::TrueOnly)) {
        co_return std::move(*json);
    }
    throw OccupancyManageException(
        readApiError(*json, QStringLiteral("occupancy_clear_failed"), ApiErrorKeyRule{false, true}).text);
}
