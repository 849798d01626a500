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
