/*
 * Builds a session from a sign-in reply and answers its rights tests. The password, restore and QR
 * sign-ins all pass through fromSignIn, which falls back to defaults for what the user object does
 * not give, so an incomplete one still makes a session.
 */
#include "core/auth/session.h"

#include <algorithm>

bool Session::isAdmin() const
{
    return role == QLatin1String("admin");
}

bool Session::can(const QString& key) const
{
    return isAdmin() || permissions.contains(key);
}

bool Session::canAny(const QStringList& keys) const
{
    return isAdmin()
        || std::any_of(keys.begin(), keys.end(), [this](const QString& key) { return permissions.contains(key); });
}

Session Session::fromSignIn(const Json& user, const std::optional<QString>& cookieText)
{
    Session session;
    session.name = jsonTextOpt(user, "name").value_or(QString());
    session.employeeCode = jsonTextOpt(user, "code").value_or(jsonTextOpt(user, "employee_code").value_or(QString()));
    session.role = jsonTextOpt(user, "role").value_or(QString());
    const Json& permissions = jsonMember(user, "permissions");
    // Anything but an array leaves the list empty, so only the admin role can then grant a right.
    if (permissions.is_array()) {
        for (const Json& permission : permissions) {
            session.permissions.append(jsonText(permission));
        }
    }
    const QString language = jsonText(user, "language");
    session.language = language.trimmed().isEmpty() ? QStringLiteral("zh-TW") : language;
    // A sign-in starts from nobody signed in: without a cookie text there is no cookie.
    session.cookie = sessionCookieFromSignIn(cookieText).value_or(QString());
    return session;
}

std::optional<QString> sessionCookieFromSignIn(const std::optional<QString>& cookieText)
{
    if (!cookieText || cookieText->isEmpty()) {
        return std::nullopt;
    }
    // The text "SID=abc; Path=/" gives "SID=abc", and passing that result in again leaves it
    // unchanged, so a raw header and a cookie already cut end up the same.
    if (!cookieText->contains(QLatin1Char('='))) {
        return cookieText->trimmed();
    }
    return cookieText->section(QLatin1Char(';'), 0, 0);
}
