/*
 * Turns the session cookie into a header value that is never null, even when empty.
 */
#include "core/net/cookie_header.h"

QByteArray cookieHeaderValue(const QString& cookie)
{
    const QByteArray value = cookie.toUtf8();
    return value.isNull() ? QByteArray("") : value;
}

HttpHeaders cookieOnlyHeaders(const QString& cookie)
{
    return {{QByteArrayLiteral("Cookie"), cookieHeaderValue(cookie)}};
}
