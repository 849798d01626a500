#pragma once

#include <QString>

#include <optional>

// A material quantity as typed: trimmed, then one or more ASCII digits (leading zeros allowed)
// worth more than 0 and within 64 bits. Signs, decimal points and inner spaces are refused.
std::optional<long long> materialQtyFromInput(const QString& typed);

// An integer as typed into a number field: trimmed, an optional sign, decimal digits within
// 64 bits; none otherwise.
std::optional<long long> integerFromInput(const QString& typed);
