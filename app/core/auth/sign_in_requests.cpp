/*
 * Posts the password, restore, QR and sign-out requests and turns the replies into plain results.
 * The password path reports a refusal in its result, while restore and QR share acceptedSignIn and
 * throw an exception type of their own. Transport errors pass through the three sign-in calls to
 * the caller; the sign-out swallows them. Restore and QR cut the session cookie here, whereas the
 * password path hands over the raw header for Session::fromSignIn to cut.
 */
#include "core/auth/sign_in_requests.h"

#include "core/l10n/app_text.h"
#include "core/net/api_client.h"
#include "core/scan_payload/qr_scan_content_kind.h"

namespace {

const QString kLoginPath = QStringLiteral("/api/login_api.php");
const QString kSessionPath = QStringLiteral("/api/session_api.php");
const QString kQrLoginPath = QStringLiteral("/api/qr_login_api.php");

// The sign-in requests carry no cookie; the sign-out carries one when it has one.
ApiClient signInClient(const QString& path)
{
    return ApiClient(path, ApiHabits{.cookie = HeaderHabit::Never});
}

// What is left of a reply that passed the checks; sessionCookie is "" when the reply set none.
struct AcceptedSignIn {
    Json object;
    Json user;
    QString sessionCookie;
};

// The checks of the restore and QR sign-in replies. A refusal throws the client's exception
// with the server's message_key, else the fallback key; so does a body that is no JSON object
// or a user that is no object. A missing user reads as empty.
template <typename RefusalException>
AcceptedSignIn acceptedSignIn(const HttpReply& reply, const QString& fallbackKey)
{
    Json object = acceptApiReply<RefusalException>(reply, ApiSuccess::StatusOk, fallbackKey);
    const Json& user = jsonMember(object, "user");
    if (!user.is_null() && !user.is_object()) {
        throw RefusalException(fallbackKey);
    }
    // user may refer into object, so it is copied before object is moved into the result.
    Json userObject = user.is_object() ? user : Json::object();
    return {std::move(object), std::move(userObject), extractSessionCookie(reply).value_or(QString())};
}

} // namespace

std::optional<QString> extractSessionCookie(const HttpReply& reply)
{
    const QByteArray value = reply.header(QByteArrayLiteral("set-cookie"));
    if (value.isEmpty()) {
        return std::nullopt;
    }
    // In "SID=abc; Path=/" the first ";" is at 7, so left(7) gives "SID=abc"; without a ";" the
    // whole value is the cookie.
    const qsizetype end = value.indexOf(';');
    return QString::fromUtf8(end < 0 ? value : value.left(end));
}

QCoro::Task<PasswordLoginReply> postPasswordLogin(QString account, QString password, bool remember)
{
    Json body = Json::object();
    body["employee_code"] = toStd(account.trimmed());
    body["password"] = toStd(password);
    // When the box is not set the field is left out rather than sent as false.
    if (remember) {
        body["remember"] = true;
    }
    const HttpReply reply =
        co_await signInClient(kLoginPath).postJson(std::move(body), TimeLimit::whole(kSignInTimeLimit));
    const std::optional<Json> object = replyJsonObject(reply);
    // Such a body holds no refusal text to show, so it is thrown, and signInWithPassword shows its
    // connection-failed text.
    if (!object) {
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("sign-in reply is not a JSON object"));
    }
    PasswordLoginReply result;
    result.accepted = isApiSuccess(reply, *object, ApiSuccess::StatusOk);
    if (result.accepted) {
        const Json& user = jsonMember(*object, "user");
        result.user = user.is_object() ? user : Json::object();
        // Trimmed so that a blank token counts as none: signInWithPassword then clears the store
        // instead of saving.
        result.persistToken = jsonText(*object, "persist_token").trimmed();
        const QByteArray setCookie = reply.header(QByteArrayLiteral("set-cookie"));
        if (!setCookie.isEmpty()) {
            result.setCookie = QString::fromUtf8(setCookie);
        }
    } else {
        // A refusal that is a translation key is translated here and other text is kept as it
        // came, so refusalText can be shown without another lookup.
        const ApiErrorText refusal =
            readApiError(*object, QStringLiteral("login_failed"), ApiErrorKeyRule{.plainMessage = true});
        result.refusalText = refusal.isTranslationKey() ? appText(refusal.text) : refusal.text;
    }
    co_return result;
}

// Having its own type lets restoreRememberedLogin show the key of a refusal, while other
// exceptions there end as session_expired_login.
SessionClientException::SessionClientException(QString key)
    : ApiError(std::move(key), "session request refused")
{
}

QCoro::Task<SessionRestoreResult> restorePersistedLogin(QString token)
{
    Json body = Json::object();
    body["action"] = "restore";
    body["persist_token"] = toStd(token);
    const HttpReply reply =
        co_await signInClient(kSessionPath).postJson(std::move(body), TimeLimit::whole(kSignInTimeLimit));
    const AcceptedSignIn accepted =
        acceptedSignIn<SessionClientException>(reply, QStringLiteral("session_expired_login"));
    SessionRestoreResult result;
    result.user = accepted.user;
    result.sessionCookie = accepted.sessionCookie;
    const QString renewed = jsonText(accepted.object, "persist_token").trimmed();
    // Left unset when blank, which makes restoreRememberedLogin leave the stored token as it is.
    if (!renewed.isEmpty()) {
        result.persistToken = renewed;
    }
    co_return result;
}

QCoro::Task<void> logoutPersistedSession(std::optional<QString> token, QString cookie)
{
    Json body = Json::object();
    body["action"] = "logout";
    // Without a token the request still goes out, with the cookie alone if there is one.
    if (token && !token->trimmed().isEmpty()) {
        body["persist_token"] = toStd(token->trimmed());
    }
    const ApiClient session(kSessionPath, ApiHabits{.cookie = HeaderHabit::WhenNotEmpty}, cookie.trimmed());
    try {
        co_await session.postJson(std::move(body), TimeLimit::whole(kSignOutTimeLimit));
    } catch (...) {
        // Signing out goes on whatever the server says or whether it answers at all.
    }
}

QrLoginClientException::QrLoginClientException(QString key)
    : ApiError(std::move(key), "QR sign-in refused")
{
}

QCoro::Task<QrLoginResult> postQrLogin(QString scannedText)
{
    const QString payload = scannedText.trimmed();
    // Checked before anything is sent, so another kind of code ends here with invalid_qr_login and
    // the server is not asked.
    if (!isEmployeeLoginQrPayload(payload)) {
        throw QrLoginClientException(QStringLiteral("invalid_qr_login"));
    }
    Json body = Json::object();
    body["qr_token"] = toStd(payload);
    const HttpReply reply =
        co_await signInClient(kQrLoginPath).postJson(std::move(body), TimeLimit::whole(kSignInTimeLimit));
    const AcceptedSignIn accepted = acceptedSignIn<QrLoginClientException>(reply, QStringLiteral("qr_login_failed"));
    // Without a cookie in the reply the second value is "", and Session::fromSignIn then opens a
    // session with an empty cookie.
    co_return QrLoginResult{accepted.user, accepted.sessionCookie};
}
