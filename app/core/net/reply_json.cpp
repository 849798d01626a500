/*
 * Parses large replies ahead on a worker and hands the result to the first caller that asks for
 * the JSON; other replies are parsed when asked.
 */
#include "core/net/reply_json.h"

#include "core/base/worker.h"
#include "core/net/parallel_json_parse.h"
#include "core/net/reply_charset.h"

#include <memory>

namespace {

// Made where it is parsed, as the reply holds it shared.
std::shared_ptr<ParsedReplyBody> parseOnWorker(const QByteArray& body)
{
    auto parsed = std::make_shared<ParsedReplyBody>();
    parsed->json = parseJsonInParallel(body).json;
    return parsed;
}

} // namespace

QCoro::Task<HttpReply> withLargeBodyParsed(HttpReply reply)
{
    if (reply.body.size() > kWorkerParseBytes && replyCharsetIsUtf8(reply)) {
        reply.parsed = co_await onWorker(&parseOnWorker, reply.body);
    }
    co_return reply;
}

std::optional<Json> replyJson(const HttpReply& reply)
{
    if (reply.parsed && !reply.parsed->handedOver) {
        // The flag sits in the object that copies of the reply share, so a second reader, even
        // through another copy, parses the text instead of taking the moved-out value.
        reply.parsed->handedOver = true;
        return std::move(reply.parsed->json);
    }
    return parseJson(reply.body);
}

std::optional<Json> replyJsonObject(const HttpReply& reply)
{
    std::optional<Json> json = replyJson(reply);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    return json;
}
