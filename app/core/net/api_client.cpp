/*
 * Sends GET and POST requests to one endpoint and judges the replies. Each request takes its URL
 * and headers from the client's members, and its reply passes through withLargeBodyParsed before
 * the caller gets it. The caller then hands the decoded body to isApiSuccess with its endpoint's
 * rule, and to readApiError for the text of a refusal.
 */
#include "core/net/api_client.h"

#include "core/net/cookie_header.h"
#include "core/net/reply_json.h"
#include "core/net/server_config.h"

namespace {

bool carries(HeaderHabit habit, const QByteArray& value)
{
    return habit == HeaderHabit::Always || (habit == HeaderHabit::WhenNotEmpty && !value.isEmpty());
}

bool isTrue(const Json& body, const char* key)
{
    return jsonFlag(body, key, FlagRule::TrueOnly);
}

bool saysStatusOk(const Json& body)
{
    // The type is tested first because get_ref throws on a value that is not a string.
    const Json& status = jsonMember(body, "status");
    return status.is_string() && status.get_ref<const std::string&>() == "ok";
}

} // namespace

ApiClient::ApiClient(QString path, ApiHabits habits, QString cookie, QString language)
    : _path(std::move(path))
    , _habits(std::move(habits))
    , _cookie(std::move(cookie))
    , _language(std::move(language))
{
}

HttpHeaders ApiClient::_headers(const QByteArray& body) const
{
    HttpHeaders headers;
    // A GET passes an empty body, so it carries Content-Type only under HeaderHabit::Always.
    if (carries(_habits.contentType, body)) {
        headers.append({QByteArrayLiteral("Content-Type"), _habits.contentTypeValue});
    }
    if (!_habits.accept.isEmpty()) {
        headers.append({QByteArrayLiteral("Accept"), _habits.accept});
    }
    const QByteArray cookie = cookieHeaderValue(_cookie);
    if (carries(_habits.cookie, cookie)) {
        headers.append({QByteArrayLiteral("Cookie"), cookie});
    }
    return headers;
}

QCoro::Task<HttpReply> ApiClient::getJson(QueryItems query, TimeLimit limit) const
{
    // Not a coroutine itself: it returns the inner task, which holds the encoded query as its own
    // parameter.
    return getJsonEncoded(encodeQuery(query), limit);
}

QCoro::Task<HttpReply> ApiClient::getJsonEncoded(QByteArray encodedQuery, TimeLimit limit) const
{
    // The client itself is not touched after the request is on its way.
    QCoro::Task<HttpReply> request =
        Http::get(withEncodedQuery(ServerConfig::endpoint(_path), encodedQuery), _headers({}), limit);
    HttpReply reply = co_await std::move(request);
    co_return co_await withLargeBodyParsed(std::move(reply));
}

QCoro::Task<HttpReply> ApiClient::postJson(Json body, TimeLimit limit) const
{
    QByteArray bytes = QByteArray::fromStdString(body.dump());
    // The headers must be built before `bytes` is moved away, since they depend on whether the
    // body is empty.
    HttpHeaders headers = _headers(bytes);
    QCoro::Task<HttpReply> request =
        Http::post(ServerConfig::endpoint(_path), std::move(headers), std::move(bytes), limit);
    HttpReply reply = co_await std::move(request);
    co_return co_await withLargeBodyParsed(std::move(reply));
}

bool isApiSuccess(const HttpReply& reply, const Json& body, ApiSuccess rule)
{
    const bool status200 = reply.status == 200;
    switch (rule) {
    case ApiSuccess::SuccessTrue:
        return status200 && isTrue(body, "success");
    case ApiSuccess::StatusOk:
        return status200 && saysStatusOk(body);
    case ApiSuccess::StatusOkAndSuccess:
        return status200 && saysStatusOk(body) && isTrue(body, "success");
    case ApiSuccess::OkOrSuccessTrue:
        // A 200 with `ok` false and `success` true passes here; a 201 with both true does not.
        return status200 && (isTrue(body, "ok") || isTrue(body, "success"));
    case ApiSuccess::OkTrue:
        return status200 && isTrue(body, "ok");
    case ApiSuccess::Any2xx:
        // The body is not looked at: a 204, or a 200 with `success` false, passes.
        return reply.status >= 200 && reply.status <= 299;
    case ApiSuccess::SuccessTrueAnyStatus:
        return isTrue(body, "success");
    }
    return false;
}

ApiErrorText readApiError(const Json& body, const QString& fallbackKey, ApiErrorKeyRule rule)
{
    // An empty key falls through to the message or the fallback unless emptyKeyCounts is set; then
    // the empty text itself is returned as a MessageKey.
    if (const std::optional<QString> key = jsonTextOpt(body, "message_key");
        key && (rule.emptyKeyCounts || !key->isEmpty())) {
        return {*key, ApiErrorText::Source::MessageKey};
    }
    if (rule.plainMessage) {
        if (const std::optional<QString> message = jsonTextOpt(body, "message"); message && !message->isEmpty()) {
            return {*message, ApiErrorText::Source::Message};
        }
    }
    return {fallbackKey, ApiErrorText::Source::Fallback};
}

// what() holds only the fixed text for diagnostics; the text to show travels in messageKey.
ApiError::ApiError(QString key, const char* what)
    : std::runtime_error(what)
    , messageKey(std::move(key))
{
}
