#pragma once

#include <QByteArray>

#include <optional>

// The JSON text with every number that nlohmann could not keep as written turned into a string
// holding its literal: integers beyond the 64-bit range (which would become rounded doubles) and
// numbers beyond double range (which would fail the whole parse). None when there is none.
// Only numbers where a value may stand are touched, so text that is not JSON stays not JSON.
std::optional<QByteArray> quoteNumbersBeyondRange(const QByteArray& json);
