#pragma once

#include "core/net/http_client.h"
#include "core/net/json_read.h"
#include "core/net/query_encoding.h"
#include "core/net/reply_json.h"

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include <stdexcept>
#include <type_traits>

// When a request carries a header.
enum class HeaderHabit {
    Always,       // on every request, even with an empty value
    WhenNotEmpty, // Cookie: when the cookie is not empty; Content-Type: when there is a body
    Never,
};

// How an endpoint's requests are dressed. The headers go out in this order: Content-Type,
// Accept, Cookie.
struct ApiHabits {
    HeaderHabit cookie = HeaderHabit::Always;
    HeaderHabit contentType = HeaderHabit::WhenNotEmpty;
    QByteArray contentTypeValue = "application/json";
    QByteArray accept; // sent when not empty
};

// One endpoint of the company server: its path, the session cookie and language it was made
// with, and its habits. A large reply comes back already parsed (withLargeBodyParsed). Module clients derive from it
// and add `lang` and `action` where their endpoint wants them; bodies keep the key order they were built in.
class ApiClient {
public:
    ApiClient(QString path, ApiHabits habits, QString cookie = {}, QString language = {});

    const QString& cookie() const { return _cookie; }
    const QString& language() const { return _language; }

    // GET with the query in the given order, encoded by encodeQuery; no query when empty.
    QCoro::Task<HttpReply> getJson(QueryItems query, TimeLimit limit) const;
    // GET with a query already encoded, for endpoints that read their query form-encoded.
    QCoro::Task<HttpReply> getJsonEncoded(QByteArray encodedQuery, TimeLimit limit) const;
    // POST with the body as compact JSON.
    QCoro::Task<HttpReply> postJson(Json body, TimeLimit limit) const;

private:
    HttpHeaders _headers(const QByteArray& body) const;

    QString _path;
    ApiHabits _habits;
    QString _cookie;
    QString _language;
};

// When a reply counts as success; each endpoint names its rule. HTTP 200 is required unless
// the rule says otherwise, and flags count only as the JSON value true.
enum class ApiSuccess {
    SuccessTrue,          // 200 and `success` true: most endpoints
    StatusOk,             // 200 and `status` "ok": health, sign-in, translations
    StatusOkAndSuccess,   // 200, `status` "ok" and `success` true: work-order and employee lists
    OkOrSuccessTrue,      // 200 and `ok` or `success` true: machine faults, field work
    OkTrue,               // 200 and `ok` true: packaging
    Any2xx,               // any 2xx status: outsourcing
    SuccessTrueAnyStatus, // `success` true whatever the status: batch and closing requests
};
// The body is the reply's decoded JSON object.
bool isApiSuccess(const HttpReply& reply, const Json& body, ApiSuccess rule);

// Which texts of a refusal name its error.
struct ApiErrorKeyRule {
    bool plainMessage = false;   // the server's `message` stands in for a missing key
    bool emptyKeyCounts = false; // an empty `message_key` is taken as it is, not as missing
};

// The error a refusal names: a translation key, or the server's plain message shown as it is.
struct ApiErrorText {
    enum class Source { MessageKey, Message, Fallback };
    QString text;
    Source source = Source::Fallback;

    bool isTranslationKey() const { return source != Source::Message; }
};

// `message_key` when present (and not empty, unless the rule keeps empty keys), then `message`
// when the rule allows it and it is not empty, then the caller's fallback key.
ApiErrorText readApiError(const Json& body, const QString& fallbackKey, ApiErrorKeyRule rule = {});

// The base of every client's exception: a failure that carries the translation key (or, where
// an endpoint allows it, the plain message) to show. `outcomeUnknown` marks one that stands for
// no answer (a time-out, a lost connection) or an answer that cannot be read: a write that ends
// in it may have been applied all the same (ui/module_home/failed_write).
class ApiError : public std::runtime_error {
public:
    explicit ApiError(QString messageKey, const char* what = "server request failed");
    QString messageKey;
    bool outcomeUnknown = false;
};

// The client's error for a failure that left the server's answer unknown.
template <typename Exception>
Exception unanswered(Exception error)
{
    static_assert(std::is_base_of_v<ApiError, Exception>);
    error.outcomeUnknown = true;
    return error;
}

// The reply's JSON object, `body` as read from it, when it counts as success under the rule.
// Throws `Exception` with the fallback key when the body is no JSON object, and with the key
// readApiError finds otherwise.
template <typename Exception>
Json acceptApiBody(const HttpReply& reply, std::optional<Json> body, ApiSuccess rule, const QString& fallbackKey,
                   ApiErrorKeyRule errorRule = {})
{
    static_assert(std::is_base_of_v<ApiError, Exception>);
    if (!body || !body->is_object()) {
        throw unanswered(Exception(fallbackKey));
    }
    if (!isApiSuccess(reply, *body, rule)) {
        throw Exception(readApiError(*body, fallbackKey, errorRule).text);
    }
    return std::move(*body);
}

// The same, reading the body from the reply.
template <typename Exception>
Json acceptApiReply(const HttpReply& reply, ApiSuccess rule, const QString& fallbackKey, ApiErrorKeyRule errorRule = {})
{
    return acceptApiBody<Exception>(reply, replyJson(reply), rule, fallbackKey, errorRule);
}
