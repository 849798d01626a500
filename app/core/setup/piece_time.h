#pragma once

#include <optional>

// A piece time split for entry.
struct PieceTimeParts {
    long long minutes = 0;
    long long seconds = 0; // 0 to 59

    bool operator==(const PieceTimeParts&) const = default;
};

// A negative time counts as 0.
PieceTimeParts pieceSecondsToParts(long long seconds);
// None for a negative part, seconds above 59, or a total of 0.
std::optional<long long> piecePartsToSeconds(long long minutes, long long seconds);
