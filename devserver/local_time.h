#pragma once

#include "dev_server.h"

#include <ctime>
#include <string>

namespace devserver {

// The stand-in keeps the factory's time: every time it writes and every time it reads is the
// wall clock of Taipei (UTC+8, without daylight saving), whatever zone the stand-in runs in.
// "Local" below means that clock.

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
