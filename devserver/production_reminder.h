#pragma once

#include "dev_server.h"

#include <optional>

namespace devserver {

// Seconds since the epoch of a Taiwan wall-clock text "YYYY-MM-DD HH:MM[:SS]"; -1 when it is none.
long long taiwanEpochSeconds(const Json& text);

// How far a run is past its expected end: the reminder stages reached (0, 10 and 20 minutes past
// it, in rising severity) and the whole minutes past it (0 before it).
struct ProductionReminder {
    Json reached;
    long long minutesPast = 0;
};

// The reminder of a run at `now` (epoch seconds); none without an expected end.
std::optional<ProductionReminder> productionReminderOf(const Json& run, long long now);

} // namespace devserver
