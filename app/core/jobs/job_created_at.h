#pragma once

#include "core/net/json_read.h"

#include <QDateTime>

#include <optional>

// When a work order was created, read from its `created_at` as the server sends it: an ISO 8601
// date or date-time, "/" read as "-". A signed year of four to six digits, month and day of two
// digits (dashes optional), then optionally "T" or a blank and a time (hours; optional minutes,
// seconds and a fraction; colons optional) and a zone ("Z" or an offset). Without a zone the
// time is on Taiwan's clock, as every server time; the result is on Taiwan's clock
// (core/base/taipei_time) either way. None for any other form and for
// a date or time that does not exist (month 13, 30 February, hour 25): a rolled-over date would
// tint the card wrongly.
std::optional<QDateTime> parseJobCreatedAt(const Json& value);
