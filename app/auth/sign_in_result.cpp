/*
 * Maps the user object of a sign-in reply onto plain fields and chooses the session cookie to hold
 * afterwards. fromUser stores the cookie text as it came; sessionCookieAfterSignIn is what reduces
 * it.
 */
#include "auth/sign_in_result.h"

SignInResult SignInResult::fromUser(const Json& user, std::optional<QString> cookieText)
{
    SignInResult result;
    result.name = jsonTextOpt(user, "name").value_or(QString());
    // "employee_code" counts only when jsonTextOpt gives none for "code"; an empty text it returns
    // for "code" is kept.
    result.employeeCode
        = jsonTextOpt(user, "code").value_or(jsonTextOpt(user, "employee_code").value_or(QString()));
    result.role = jsonTextOpt(user, "role").value_or(QString());
    const Json& permissions = jsonMember(user, "permissions");
    if (permissions.is_array()) {
        for (const Json& permission : permissions) {
            result.permissions.append(jsonText(permission));
        }
    }
    const QString language = jsonText(user, "language");
    result.language = language.trimmed().isEmpty() ? QStringLiteral("zh-TW") : language;
    result.cookieText = std::move(cookieText);
    return result;
}

QString sessionCookieAfterSignIn(const QString& heldCookie, const std::optional<QString>& cookieText)
{
    if (!cookieText || cookieText->isEmpty()) {
        return heldCookie;
    }
    if (!cookieText->contains(QLatin1Char('='))) {
        return cookieText->trimmed();
    }
    // "sid=abc; Path=/" becomes "sid=abc".
    return cookieText->section(QLatin1Char(';'), 0, 0);
}
