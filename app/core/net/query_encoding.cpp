/*
 * Builds percent-encoded queries and attaches them as finished bytes, so that no QUrl setter
 * encodes them a second way.
 */
#include "core/net/query_encoding.h"

QByteArray encodeQueryComponent(const QString& value)
{
    // QByteArray::toPercentEncoding leaves exactly the unreserved set alone.
    return value.toUtf8().toPercentEncoding();
}

QByteArray encodeQuery(const QueryItems& items)
{
    QByteArray out;
    for (const auto& [key, value] : items) {
        // Each pair adds at least '=', so the text is empty only before the first pair.
        if (!out.isEmpty()) {
            out += '&';
        }
        out += encodeQueryComponent(key);
        out += '=';
        out += encodeQueryComponent(value);
    }
    return out;
}

QUrl withQuery(const QUrl& url, const QueryItems& items)
{
    return withEncodedQuery(url, encodeQuery(items));
}

QUrl withEncodedQuery(const QUrl& url, const QByteArray& encodedQuery)
{
    // A query or fragment the URL already has is dropped, not merged.
    QByteArray encoded = url.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!encodedQuery.isEmpty()) {
        encoded += '?' + encodedQuery;
    }
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}
