/*
 * Sends one health request and turns its reply, or the HTTP exception thrown instead, into one of
 * three states.
 */
#include "ui/main/server_health.h"

#include "core/net/api_client.h"

ServerHealth classifyHealthReply(const HttpReply& reply)
{
    // Tested before the body is parsed: a 503 carrying valid JSON is still ApiError, not
    // ConnectionFailed.
    if (reply.status != 200) {
        return ServerHealth::ApiError;
    }
    const auto body = replyJsonObject(reply);
    if (!body) {
        return ServerHealth::ConnectionFailed;
    }
    return isApiSuccess(reply, *body, ApiSuccess::StatusOk) ? ServerHealth::Connected : ServerHealth::ApiError;
}

QCoro::Task<ServerHealth> checkServerHealth()
{
    // No header at all: no cookie, no language.
    const ApiClient health(QStringLiteral("/api/health.php"), ApiHabits{.cookie = HeaderHabit::Never});
    // Only HttpException becomes a state; another exception type would reach the awaiting caller.
    try {
        const QueryItems noQuery;
        const TimeLimit limit = TimeLimit::whole(kServerHealthTimeLimit);
        const HttpReply reply = co_await health.getJson(noQuery, limit);
        co_return classifyHealthReply(reply);
    } catch (const HttpException&) {
        co_return ServerHealth::ConnectionFailed;
    }
}
