#pragma once

#include "core/net/http_client.h"

#include <QString>

// The Cookie header alone, sent also when the cookie is empty: the header habit of requests that
// carry nothing else of their own (photo reads, multipart uploads).
HttpHeaders cookieOnlyHeaders(const QString& cookie);
// The Cookie header's value: Qt drops a header whose value is null, so an empty cookie is "".
QByteArray cookieHeaderValue(const QString& cookie);
