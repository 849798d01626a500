#pragma once

#include "dev_server.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <map>
#include <string>

// The stand-in's seeded times, and the hours of the factory's day a test starts it at.

// Seconds since the epoch of a stand-in time "YYYY-MM-DD HH:MM[:SS]"; -1 when it is none.
long long secondsOf(const devserver::Json& value);

// The times of the stand-in that lie after now or before what they depend on: every time a
// record was made (an `_at` key; an expected end is a plan), the batches after their order's
// creation, the runs after it, a run's end after its start, its pauses and NG after its start.
QStringList timesOutOfOrder(const devserver::DevState& state, long long now);

// Every time the stand-in holds, as seconds before `now`, keyed by where it lies; dates without a
// time of day are calendar days and left out.
std::map<std::string, long long> timesBefore(const devserver::DevState& state, long long now);

// Seconds since the epoch of today's date in Taipei at `hour`:`minute`.
long long taipeiTodayAt(int hour, int minute);

// A column "startsAt" with a row per hour of the factory's day a story must hold at: just after
// midnight, the small hours, just before the first shift, noon, the evening, just before midnight.
void addFactoryHourRows();
