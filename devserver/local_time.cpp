/*
 * Turns a per-thread clock into Taipei calendar fields and text, and text back into seconds. The
 * current time is read through nowSeconds, which the thread's hold and shift govern. Conversions
 * apply the fixed offset around the UTC functions, so the host's time zone plays no part.
 */
#include "local_time.h"

#include <cstdio>

namespace devserver {

namespace {

constexpr long long kTaipeiOffsetSeconds = 8 * 60 * 60;
constexpr long long kNotFrozen = -1;

// A new thread starts unshifted and running; setting these on one thread leaves the others alone.
thread_local long long threadClockShift = 0;
thread_local long long frozenAt = kNotFrozen;

} // namespace

long long nowSeconds()
{
    // A held instant is returned as it is, without the shift.
    return frozenAt != kNotFrozen ? frozenAt : static_cast<long long>(std::time(nullptr)) + threadClockShift;
}

void setThreadClockShift(long long shiftSeconds)
{
    threadClockShift = shiftSeconds;
}

void holdThreadClock(long long at)
{
    frozenAt = at < 0 ? kNotFrozen : at;
}

ScopedFrozenClock::ScopedFrozenClock(long long at)
    : _before(frozenAt)
{
    frozenAt = at;
}

ScopedFrozenClock::~ScopedFrozenClock()
{
    // Puts back the earlier hold, so scopes can nest; each must end on the thread that opened it.
    frozenAt = _before;
}

long long localSecondsOf(const Json& value)
{
    if (!value.is_string()) {
        return -1;
    }
    // Zeroed fields make a bare date mean midnight: "2026-11-05" is 16:00 UTC on the 4th.
    std::tm parts{};
    const std::string text = value.get<std::string>();
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour,
                    &parts.tm_min, &parts.tm_sec)
        < 3) {
        return -1;
    }
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return localSecondsOfCalendar(parts);
}

std::tm localCalendarAt(long long secondsSinceEpoch)
{
    const std::time_t shifted = static_cast<std::time_t>(secondsSinceEpoch + kTaipeiOffsetSeconds);
    std::tm fields{};
    gmtime_r(&shifted, &fields);
    return fields;
}

std::tm localCalendar(long long secondsAgo)
{
    return localCalendarAt(nowSeconds() - secondsAgo);
}

long long localSecondsOfCalendar(std::tm fields)
{
    // timegm normalises the by-value copy, leaving the caller's fields untouched.
    return static_cast<long long>(timegm(&fields)) - kTaipeiOffsetSeconds;
}

std::string localTimeAt(long long secondsSinceEpoch)
{
    const std::tm fields = localCalendarAt(secondsSinceEpoch);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

std::string localTimeAgo(long long secondsAgo)
{
    return localTimeAt(nowSeconds() - secondsAgo);
}

} // namespace devserver
