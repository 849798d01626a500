#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QStringList>

#include <optional>

// The signed-in user as every screen gets it: who, the rights, the UI language and the
// session cookie. The home screen holds the one live copy; each screen it opens takes it
// by const reference and passes it on. The cookie is sent as the Cookie header and never
// logged or shown.
struct Session {
    QString employeeCode;                       // code, else employee_code, else ""
    QString name;                               // may be empty: the user still counts as signed in
    QString role;                               // "" when none; compared as it is, untrimmed
    QString cookie;                             // name=value; may be empty
    QString language = QStringLiteral("zh-TW"); // as the user has it, untrimmed
    QStringList permissions;

    // The role "admin", exactly.
    bool isAdmin() const;
    // The rights test of the client: an admin passes every key, anybody else needs the key
    // itself (case-sensitive, untrimmed).
    bool can(const QString& key) const;
    // Passes when `can` passes for any of the keys.
    bool canAny(const QStringList& keys) const;

    // The session a sign-in opens from the reply's user object and the cookie text that way
    // of signing in got (the raw set-cookie value, or a cookie already cut).
    static Session fromSignIn(const Json& user, const std::optional<QString>& cookieText);
};

// The session cookie a sign-in's cookie text gives: the text before the first ";" when it
// holds a "=", else the whole text trimmed; none when the text is missing or empty.
std::optional<QString> sessionCookieFromSignIn(const std::optional<QString>& cookieText);
