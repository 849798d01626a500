#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

using QueryItems = QList<QPair<QString, QString>>;

// Percent-encodes everything but A-Z a-z 0-9 - . _ ~ (PHP would read a bare '+' as a blank).
QByteArray encodeQueryComponent(const QString& value);
// "a=1&b=2" in the given order.
QByteArray encodeQuery(const QueryItems& items);
// The URL with the encoded query set exactly as encoded.
QUrl withQuery(const QUrl& url, const QueryItems& items);
// The URL with a query encoded beforehand; no query when it is empty.
QUrl withEncodedQuery(const QUrl& url, const QByteArray& encodedQuery);
