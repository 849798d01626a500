/*
 * Converts a piece time between total seconds and minutes with seconds, so 125 becomes 2 and 5,
 * and back.
 */
#include "core/setup/piece_time.h"

#include "core/base/saturating_math.h"

#include <algorithm>

PieceTimeParts pieceSecondsToParts(long long seconds)
{
    const long long total = std::max(0LL, seconds);
    return {total / 60, total % 60};
}

std::optional<long long> piecePartsToSeconds(long long minutes, long long seconds)
{
    if (minutes < 0 || seconds < 0 || seconds > 59) {
        return std::nullopt;
    }
    // Saturating keeps a huge minute count from overflowing.
    const long long total = saturatingAdd(saturatingMul(minutes, 60), seconds);
    if (total == 0) {
        return std::nullopt;
    }
    return total;
}
