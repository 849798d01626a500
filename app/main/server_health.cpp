/*
 * Asks the server's health endpoint and reduces the outcome to three states: a thrown HTTP failure
 * or a body that is no JSON object counts as no connection, other unexpected answers as an API
 * error.
 */
#include "main/server_health.h"

#include "net/http_client.h"
#include "net/json_read.h"
#include "net/server_config.h"

ServerHealth classifyHealthReply(const HttpReply& reply)
{
    // Tested before the body, so a 500 with an HTML page is an ApiError, not a ConnectionFailed.
    if (reply.status != 200) {
        return ServerHealth::ApiError;
    }
    const auto body = parseJsonObject(reply.body);
    if (!body) {
        return ServerHealth::ConnectionFailed;
    }
    return jsonText(*body, "status") == QLatin1String("ok") ? ServerHealth::Connected : ServerHealth::ApiError;
}

QCoro::Task<ServerHealth> checkServerHealth()
{
    try {
        const HttpReply reply = co_await Http::get(ServerConfig::endpoint(QStringLiteral("/api/health.php")),
                                                   HttpHeaders(), TimeLimit::whole(kServerHealthTimeLimit));
        co_return classifyHealthReply(reply);
    } catch (const HttpException&) {
        co_return ServerHealth::ConnectionFailed;
    }
}
