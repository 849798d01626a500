#pragma once

#include <limits>

// Quantities come from the server and may be anything a 64-bit integer holds; sums and
// differences of them stop at the limits instead of wrapping.

inline long long saturatingAdd(long long a, long long b)
{
    constexpr long long max = std::numeric_limits<long long>::max();
    constexpr long long min = std::numeric_limits<long long>::min();
    if (b > 0 && a > max - b) {
        return max;
    }
    if (b < 0 && a < min - b) {
        return min;
    }
    return a + b;
}

inline long long saturatingSub(long long a, long long b)
{
    constexpr long long max = std::numeric_limits<long long>::max();
    constexpr long long min = std::numeric_limits<long long>::min();
    if (b < 0 && a > max + b) {
        return max;
    }
    if (b > 0 && a < min + b) {
        return min;
    }
    return a - b;
}

inline long long saturatingMul(long long a, long long b)
{
    constexpr long long max = std::numeric_limits<long long>::max();
    constexpr long long min = std::numeric_limits<long long>::min();
    if (a == 0 || b == 0) {
        return 0;
    }
    const bool negative = (a < 0) != (b < 0);
    // Compare magnitudes by division, which cannot overflow for these signs.
    if (!negative) {
        if ((a > 0 && a > max / b) || (a < 0 && a < max / b)) {
            return max;
        }
    } else if ((a > 0 && b < min / a) || (a < 0 && a < min / b)) {
        return min;
    }
    return a * b;
}
