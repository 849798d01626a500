#pragma once

#include "core/net/http_client.h"

#include <QByteArray>

// The reply body as UTF-8 bytes, by the charset its Content-Type names; a reply that names none
// is UTF-8, JSON's own encoding (left to the JSON reader, which takes strict UTF-8 only).
// Throws HttpException(BadBody) for a charset it does not know and for bytes that are no ASCII
// in a reply that names ASCII.
QByteArray replyBodyAsUtf8(const HttpReply& reply);
// Whether the body is UTF-8 as it stands: its Content-Type names UTF-8 or no charset.
bool replyCharsetIsUtf8(const HttpReply& reply);
