#pragma once

#include <QCoroTask>

#include <chrono>

struct HttpReply;

enum class ServerHealth {
    Connected,        // 200 with a JSON object whose status is "ok"
    ApiError,         // the server answered, but not healthy
    ConnectionFailed, // no answer, or a 200 whose body is not a JSON object
};

// The health check waits this long for the whole reply.
inline constexpr std::chrono::milliseconds kServerHealthTimeLimit{8000};

// How a reply of /api/health.php is read. Any status other than 200 is an answer of the
// server, so it is an API error whatever its body.
ServerHealth classifyHealthReply(const HttpReply& reply);

// GET /api/health.php with no headers at all: no cookie, no language.
QCoro::Task<ServerHealth> checkServerHealth();
