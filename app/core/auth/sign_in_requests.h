#pragma once

#include "core/net/api_client.h"
#include "core/net/http_client.h"
#include "core/net/json_read.h"

#include <QMetaType>
#include <QString>
#include <QCoroTask>

#include <chrono>
#include <optional>

// The requests that sign a user in and out. They carry no language; only the sign-out
// carries the session cookie.

inline constexpr std::chrono::milliseconds kSignInTimeLimit{8000};
inline constexpr std::chrono::milliseconds kSignOutTimeLimit{5000};

// The value of the reply's set-cookie header cut before its first ";" (not trimmed);
// none when the header is missing or empty.
std::optional<QString> extractSessionCookie(const HttpReply& reply);

struct PasswordLoginReply {
    bool accepted = false;            // HTTP 200 and status "ok"
    Json user = Json::object();       // the reply's user; empty when it is not an object
    QString persistToken;             // trimmed; empty when none
    std::optional<QString> setCookie; // the raw set-cookie value; none when missing or empty
    QString refusalText;              // what to show when not accepted, already translated
};

// Password sign-in. Sends the account trimmed and the password exactly as typed.
// Throws HttpException on a transport failure and on a body that is not a JSON object.
QCoro::Task<PasswordLoginReply> postPasswordLogin(QString account, QString password, bool remember);

struct SessionRestoreResult {
    Json user = Json::object();
    QString sessionCookie;               // may be empty
    std::optional<QString> persistToken; // a renewed token
};

// A refused restore; the key is the text to show.
class SessionClientException : public ApiError {
public:
    explicit SessionClientException(QString messageKey);
};

// Signs in with a remembered token. Throws SessionClientException, or HttpException on a
// transport failure.
QCoro::Task<SessionRestoreResult> restorePersistedLogin(QString token);

// Ends the server session and forgets the token there. Never fails; the reply is not read.
QCoro::Task<void> logoutPersistedSession(std::optional<QString> token, QString cookie);

struct QrLoginResult {
    Json user = Json::object();
    QString sessionCookie; // may be empty
};

// A refused QR sign-in; the key is the text to show.
class QrLoginClientException : public ApiError {
public:
    explicit QrLoginClientException(QString messageKey);
};

// Signs in with a scanned badge. A text that is no employee login payload is refused with
// "invalid_qr_login" before anything is sent. Throws QrLoginClientException, or HttpException
// on a transport failure.
QCoro::Task<QrLoginResult> postQrLogin(QString scannedText);

Q_DECLARE_METATYPE(QrLoginResult)
