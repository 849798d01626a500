#pragma once

#include "dev_server.h"

#include <ctime>
#include <string>

namespace devserver {

// The stand-in keeps the factory's time: every time it writes and every time it reads is the
// wall clock of Taipei (UTC+8, without daylight saving), whatever zone the stand-in runs in.
// "Local" below means that clock.

// The stand-in's now, in seconds since the epoch; every time it stamps or counts up to is read
// here. It is the wall clock moved by the shift of the stand-in this thread serves (a test starts
// one at any hour of the factory's day) or, while a seed runs on the thread, the one instant the
// seed places every time from.
long long nowSeconds();
// Moves this thread's clock: a stand-in's threads serve on its clock.
void setThreadClockShift(long long shiftSeconds);
// Holds this thread's clock at `at` (seconds since the epoch), or lets it run again with a
// negative `at`: a stand-in whose test holds its clock serves on it so.
void holdThreadClock(long long at);
// Holds this thread's clock at `at` while it lives, so that every time the seed places is counted
// from one now and no two of its readings fall on either side of a second or of midnight.
class ScopedFrozenClock {
public:
    explicit ScopedFrozenClock(long long at);
    ~ScopedFrozenClock();
    ScopedFrozenClock(const ScopedFrozenClock&) = delete;
    ScopedFrozenClock& operator=(const ScopedFrozenClock&) = delete;

private:
    long long _before;
};

// Seconds since the epoch of "YYYY-MM-DD[ HH:MM[:SS]]" read as local time; -1 when it is none.
long long localSecondsOf(const Json& value);
// A time as "YYYY-MM-DD HH:MM:SS".
std::string localTimeAt(long long secondsSinceEpoch);
// The local time `secondsAgo` seconds before now as "YYYY-MM-DD HH:MM:SS".
std::string localTimeAgo(long long secondsAgo);
// The local calendar fields at a time (as std::tm counts them), and `secondsAgo` before now.
std::tm localCalendarAt(long long secondsSinceEpoch);
std::tm localCalendar(long long secondsAgo = 0);
// Seconds since the epoch of local calendar fields; fields out of range carry over, so the
// first of next month is month + 1 and day 1.
long long localSecondsOfCalendar(std::tm fields);

} // namespace devserver
