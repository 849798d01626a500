#pragma once

#include "core/net/http_client.h"
#include "core/net/json_read.h"

#include <QCoroTask>

#include <optional>

// Bodies above this size are parsed on a worker: a 5 MB list held the UI thread for seconds.
// Below it, the hop to a worker costs more than the parse.
inline constexpr qsizetype kWorkerParseBytes = 256 * 1024;

struct ParsedReplyBody {
    std::optional<Json> json;
    bool handedOver = false;
};

// The reply as it came, with a large UTF-8 body parsed on a worker (a body in another charset
// is left to its reader).
QCoro::Task<HttpReply> withLargeBodyParsed(HttpReply reply);

// The reply body as JSON, none when it is not JSON (parseJson's rules). A body parsed on a
// worker is handed over on the first call without a copy; a later call parses the text again.
std::optional<Json> replyJson(const HttpReply& reply);
// The same, none unless the body is a JSON object.
std::optional<Json> replyJsonObject(const HttpReply& reply);
