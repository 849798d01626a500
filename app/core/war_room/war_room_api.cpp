/*
 * Sends the GET requests of the war room and turns the replies into records. dashboard and detail
 * build the query, _get adds the language and sorts out refusals and unreadable bodies, and the
 * record's fromJson reads what is left, so a caller gets either a typed record or an exception.
 */
#include "core/war_room/war_room_api.h"

namespace {

const QString kWarRoomLoadFailed = QStringLiteral("war_room_load_failed");

} // namespace

WarRoomApiException::WarRoomApiException(QString messageKey)
    : ApiError(std::move(messageKey), "war room request failed")
{
}

WarRoomApi::WarRoomApi(QString cookie, QString lang)
    : _client(QStringLiteral("/api/war_room_api.php"),
              ApiHabits{.cookie = HeaderHabit::Always, .contentType = HeaderHabit::Never}, std::move(cookie),
              std::move(lang))
{
}

QCoro::Task<Json> WarRoomApi::_get(QueryItems query) const
{
    query.append({QStringLiteral("lang"), _client.language()});
    const HttpReply reply = co_await _client.getJson(std::move(query), TimeLimit::whole(kTimeLimit));
    std::optional<Json> body = replyJson(reply);
    if (!body) {
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("war room reply is not JSON"));
    }
    // The reply has to be known as an object before its success flag and error are read; JSON of
    // another type counts as a failed load, not as an HttpException.
    if (!body->is_object()) {
        throw WarRoomApiException(kWarRoomLoadFailed);
    }
    // An empty key would show an empty error line, so it counts as none.
    if (!isApiSuccess(reply, *body, ApiSuccess::SuccessTrue)) {
        throw WarRoomApiException(readApiError(*body, kWarRoomLoadFailed).text);
    }
    co_return std::move(*body);
}

QCoro::Task<WarRoomDashboard> WarRoomApi::dashboard() const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("dashboard")}};
    co_return WarRoomDashboard::fromJson(co_await _get(std::move(query)));
}

QCoro::Task<WarRoomMachineDetail> WarRoomApi::detail(QString machineCode) const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("detail")},
                     {QStringLiteral("machine_code"), machineCode}};
    const Json reply = co_await _get(std::move(query));
    // A success reply without an `item` object yields an empty detail, not an exception.
    co_return WarRoomMachineDetail::fromJson(jsonMember(reply, "item"));
}
