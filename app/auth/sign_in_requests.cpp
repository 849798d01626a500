/*
 * Sends the password, remembered-token and QR sign-ins and the sign-out as JSON posts, and turns
 * the sign-in replies into results. The restore and QR paths share acceptedSignIn, which throws on
 * a refusal. The password path instead returns a refusal as text in its result and throws when the
 * body is no JSON object. The sign-out does not look at its reply at all.
 */
#include "auth/sign_in_requests.h"

#include "l10n/app_text.h"
#include "net/server_config.h"
#include "scan_payload/qr_scan_content_kind.h"

namespace {

const QString kLoginPath = QStringLiteral("/api/login_api.php");
const QString kSessionPath = QStringLiteral("/api/session_api.php");
const QString kQrLoginPath = QStringLiteral("/api/qr_login_api.php");

HttpHeaders jsonHeaders()
{
    HttpHeaders headers;
    headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return headers;
}

QByteArray bodyBytes(const Json& body)
{
    return QByteArray::fromStdString(body.dump());
}

// Both conditions are needed: a 200 with another status word is a refusal, and so is "ok" under an
// HTTP status such as 500.
bool isSuccess(const HttpReply& reply, const Json& object)
{
    return reply.status == 200 && jsonText(object, "status") == QLatin1String("ok");
}

// Folds a missing and an empty text into none, so callers can chain their fallbacks. A text of
// blanks alone still counts as non-empty.
std::optional<QString> nonEmptyText(const Json& object, const char* key)
{
    const std::optional<QString> text = jsonTextOpt(object, key);
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// Holds copies, because the parsed reply is local to acceptedSignIn and gone once it returns.
struct AcceptedSignIn {
    Json object;
    Json user;
    QString sessionCookie;
};

// The checks of the restore and QR sign-in replies. A refusal throws the client's exception
// with the server's message_key, else the fallback key; so does a body that is no JSON object
// or a user that is no object. A missing user reads as empty.
template<typename RefusalException>
AcceptedSignIn acceptedSignIn(const HttpReply& reply, const QString& fallbackKey)
{
    const std::optional<Json> object = parseJsonObject(reply.body);
    if (!object) {
        throw RefusalException(fallbackKey);
    }
    // Checked before the user, so a refusal that also carries a malformed user still reports the
    // server's own key.
    if (!isSuccess(reply, *object)) {
        throw RefusalException(nonEmptyText(*object, "message_key").value_or(fallbackKey));
    }
    const Json& user = jsonMember(*object, "user");
    if (!user.is_null() && !user.is_object()) {
        throw RefusalException(fallbackKey);
    }
    // `user` is a reference that may point into `object`, so it is copied here while `object` is
    // still alive.
    return {*object, user.is_object() ? user : Json::object(), extractSessionCookie(reply).value_or(QString())};
}

} // namespace

// Keeps the part before the first ";" so that the attributes fall away: "sid=abc; Path=/;
// HttpOnly" gives "sid=abc". A value without ";" is returned whole, and a missing or empty header
// gives none.
std::optional<QString> extractSessionCookie(const HttpReply& reply)
{
    const QByteArray value = reply.header(QByteArrayLiteral("set-cookie"));
    if (value.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype end = value.indexOf(';');
    return QString::fromUtf8(end < 0 ? value : value.left(end));
}

// The account is trimmed but the password goes out exactly as typed, since blanks may belong to
// it. `remember` is left out of the body when false. Nothing is caught here, so a failed post
// reaches the caller as an exception, unlike a refusal.
QCoro::Task<PasswordLoginReply> postPasswordLogin(QString account, QString password, bool remember)
{
    Json body = Json::object();
    body["employee_code"] = toStd(account.trimmed());
    body["password"] = toStd(password);
    if (remember) {
        body["remember"] = true;
    }
    const HttpReply reply = co_await Http::post(ServerConfig::endpoint(kLoginPath), jsonHeaders(), bodyBytes(body),
                                                TimeLimit::whole(kSignInTimeLimit));
    const std::optional<Json> object = parseJsonObject(reply.body);
    if (!object) {
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("sign-in reply is not a JSON object"));
    }
    PasswordLoginReply result;
    result.accepted = isSuccess(reply, *object);
    if (result.accepted) {
        const Json& user = jsonMember(*object, "user");
        result.user = user.is_object() ? user : Json::object();
        result.persistToken = jsonText(*object, "persist_token").trimmed();
        // The header is kept whole, attributes included, unlike the cookie of the other two
        // sign-ins, which extractSessionCookie has already cut.
        const QByteArray setCookie = reply.header(QByteArrayLiteral("set-cookie"));
        if (!setCookie.isEmpty()) {
            result.setCookie = QString::fromUtf8(setCookie);
        }
    } else if (const auto key = nonEmptyText(*object, "message_key")) {
        result.refusalText = AppText::get(*key);
    } else if (const auto message = nonEmptyText(*object, "message")) {
        result.refusalText = *message;
    } else {
        result.refusalText = AppText::get(QStringLiteral("login_failed"));
    }
    co_return result;
}

// what() is a fixed English text; the translation key for the user travels in messageKey.
SessionClientException::SessionClientException(QString key)
    : std::runtime_error("session request refused")
    , messageKey(std::move(key))
{
}

// Sends the token as given, without trimming it. A refusal without a message_key of its own is
// reported as "session_expired_login".
QCoro::Task<SessionRestoreResult> restorePersistedLogin(QString token)
{
    Json body = Json::object();
    body["action"] = "restore";
    body["persist_token"] = toStd(token);
    const HttpReply reply = co_await Http::post(ServerConfig::endpoint(kSessionPath), jsonHeaders(), bodyBytes(body),
                                                TimeLimit::whole(kSignInTimeLimit));
    const AcceptedSignIn accepted
        = acceptedSignIn<SessionClientException>(reply, QStringLiteral("session_expired_login"));
    SessionRestoreResult result;
    result.user = accepted.user;
    result.sessionCookie = accepted.sessionCookie;
    // A missing or blank token leaves persistToken at its default, so the caller can tell that no
    // renewed token came.
    const QString renewed = jsonText(accepted.object, "persist_token").trimmed();
    if (!renewed.isEmpty()) {
        result.persistToken = renewed;
    }
    co_return result;
}

// Token and cookie are each sent only when not blank. With neither, the request still goes out
// carrying just the action.
QCoro::Task<void> logoutPersistedSession(std::optional<QString> token, QString cookie)
{
    Json body = Json::object();
    body["action"] = "logout";
    if (token && !token->trimmed().isEmpty()) {
        body["persist_token"] = toStd(token->trimmed());
    }
    HttpHeaders headers = jsonHeaders();
    if (!cookie.trimmed().isEmpty()) {
        headers.append({QByteArrayLiteral("Cookie"), cookie.trimmed().toUtf8()});
    }
    try {
        co_await Http::post(ServerConfig::endpoint(kSessionPath), headers, bodyBytes(body),
                            TimeLimit::whole(kSignOutTimeLimit));
    } catch (...) {
        // Signing out goes on whatever the server says or whether it answers at all.
    }
}

QrLoginClientException::QrLoginClientException(QString key)
    : std::runtime_error("QR sign-in refused")
    , messageKey(std::move(key))
{
}

// Trims first, so a line break at the end of a scan does no harm, then refuses text that is no
// employee sign-in code before a request is made. Such a scan fails with "invalid_qr_login", while
// a refusal by the server falls back to "qr_login_failed".
QCoro::Task<QrLoginResult> postQrLogin(QString scannedText)
{
    const QString payload = scannedText.trimmed();
    if (!isEmployeeLoginQrPayload(payload)) {
        throw QrLoginClientException(QStringLiteral("invalid_qr_login"));
    }
    Json body = Json::object();
    body["qr_token"] = toStd(payload);
    const HttpReply reply = co_await Http::post(ServerConfig::endpoint(kQrLoginPath), jsonHeaders(), bodyBytes(body),
                                                TimeLimit::whole(kSignInTimeLimit));
    const AcceptedSignIn accepted = acceptedSignIn<QrLoginClientException>(reply, QStringLiteral("qr_login_failed"));
    co_return QrLoginResult{accepted.user, accepted.sessionCookie};
}
