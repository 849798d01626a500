#pragma once

#include "net/json_read.h"

#include <QString>
#include <QStringList>

#include <optional>

// What every way of signing in hands to the home screen: the user's values and the
// session cookie as that way got it.
struct SignInResult {
    QString name;          // "" when the user has none
    QString employeeCode;  // code, else employee_code, else ""
    QString role;          // "" when none
    QStringList permissions;
    QString language;      // as the user has it, untrimmed; "zh-TW" when blank
    // The raw set-cookie value of a password sign-in, or the cookie of a restore or QR
    // sign-in. None or empty keeps the cookie the screen holds.
    std::optional<QString> cookieText;

    static SignInResult fromUser(const Json& user, std::optional<QString> cookieText);
};

// The session cookie after a sign-in: the text before the first ";" when it holds a "=",
// else the whole text trimmed; a missing or empty text keeps the held cookie.
QString sessionCookieAfterSignIn(const QString& heldCookie, const std::optional<QString>& cookieText);
