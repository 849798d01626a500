/*
 * Sends administration requests and turns transport failures and refused or unreadable replies
 * into one exception type that carries a translation key. get and post only build the request and
 * hand its task to _send, which awaits it, logs the status and lets acceptReply judge the reply.
 */
#include "core/admin/admin_api.h"

#include "core/net/api_debug.h"
#include "core/net/transport_failure_keys.h"

namespace {

// Statuses that name their failure whatever the body says.
std::optional<QString> fixedStatusKey(int status)
{
    switch (status) {
    case 401:
        return QStringLiteral("health_unauthorized");
    case 403:
        return QStringLiteral("health_forbidden");
    case 404:
        return QStringLiteral("health_not_found");
    case 502:
    case 504:
        return QStringLiteral("health_nas_api_failed");
    default:
        return std::nullopt;
    }
}

// The order of the checks decides the key: fixed statuses first, then an empty body, unreadable
// JSON, JSON that is no object, and last the success flag. An empty 200 is therefore a failure.
// Success takes both status 200 and a "success" that is the boolean true.
Json acceptReply(const HttpReply& reply)
{
    if (std::optional<QString> key = fixedStatusKey(reply.status)) {
        // A gateway's failure says nothing of what the server behind it did.
        AdminApiException error(*key);
        error.outcomeUnknown = reply.status == 502 || reply.status == 504;
        throw error;
    }
    const QString serverError = TransportFailureKey::healthServerError;
    if (reply.body.trimmed().isEmpty()) {
        throw unanswered(
            AdminApiException(reply.status < 500 ? QString(TransportFailureKey::healthNasApiFailed) : serverError));
    }
    std::optional<Json> json = replyJson(reply);
    if (!json) {
        throw unanswered(AdminApiException(QStringLiteral("health_gateway_failed")));
    }
    if (!json->is_object()) {
        throw unanswered(AdminApiException(serverError));
    }
    if (reply.status == 200 && jsonFlag(*json, "success", FlagRule::TrueOnly)) {
        return std::move(*json);
    }
    // Below 500 the fallback is the permission key, and that includes a 200 whose success flag is
    // not true; from 500 on it is the server error.
    const QString fallback = reply.status < 500 ? QStringLiteral("admin_no_permission") : serverError;
    throw AdminApiException(readApiError(*json, fallback, ApiErrorKeyRule{false, true}).text);
}

} // namespace

AdminApiException::AdminApiException(QString messageKey)
    : ApiError(std::move(messageKey), "administration request failed")
{
}

AdminApi::AdminApi(QString cookie, QString language)
    : ApiClient(QStringLiteral("/api/admin_api.php"), ApiHabits{}, std::move(cookie), std::move(language))
{
}

QCoro::Task<Json> AdminApi::get(QString action) const
{
    QueryItems query{{QStringLiteral("action"), action}, {QStringLiteral("lang"), language()}};
    QCoro::Task<HttpReply> request = getJson(std::move(query), TimeLimit::whole(kLimit));
    co_return co_await _send(std::move(request), action);
}

QCoro::Task<Json> AdminApi::post(QString action, Json body) const
{
    Json json{{"action", toStd(action)}, {"lang", toStd(language())}};
    // Assignment overwrites, so a body key named "action" or "lang" would replace the value set
    // above.
    for (auto& [key, value] : body.items()) {
        json[key] = value;
    }
    QCoro::Task<HttpReply> request = postJson(std::move(json), TimeLimit::whole(kLimit));
    co_return co_await _send(std::move(request), action);
}

QCoro::Task<Json> AdminApi::_send(QCoro::Task<HttpReply> request, QString action) const
{
    HttpReply reply;
    try {
        // QCoro rethrows a task's exception where the task is awaited, so this await has to stand
        // inside the try for transport failures to be converted.
        reply = co_await std::move(request);
    } catch (const HttpException& error) {
        // Only a time-out has its own key; every other kind of HttpException is shown as a gateway
        // failure.
        throw unanswered(AdminApiException(error.kind() == HttpException::Kind::Timeout
                                               ? TransportFailureKey::healthTimeout
                                               : TransportFailureKey::healthGatewayFailed));
    }
    // Logged before the reply is judged, so refused replies appear in the log too; a request that
    // got no reply does not reach this line.
    logApiTiming(QStringLiteral("admin_api ") + action, reply.status);
    co_return acceptReply(reply);
}
