#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The company server keeps Taiwan's wall clock (UTC+8, no daylight saving) and writes its
// date-times on it, whatever zone the PC is set to. Server stamps are read, compared and shown
// through these functions alone, never through the PC's zone. A date-time they give is the true
// instant held at UTC+8, so its date(), time() and toString() are Taiwan's.

inline constexpr int kTaipeiUtcOffsetSeconds = 8 * 60 * 60;

// The instant at which Taiwan's clock shows `date` and `time`; invalid when either is.
QDateTime taipeiDateTime(QDate date, QTime time);
// The same instant as Taiwan's clock shows it; invalid for an invalid one.
QDateTime toTaipeiWallClock(const QDateTime& instant);

// The instant a server stamp names: "yyyy-MM-dd HH:mm[:ss[.fff]]" ("T" may stand for the blank)
// on Taiwan's clock, or on the zone written right after it ("Z", "+hh[:mm]"). Whatever else
// follows is ignored; numbers out of range roll over as calendar arithmetic does. None for any
// other text.
std::optional<QDateTime> parseTaipeiDateTime(const QString& text);

// Now, from the clock seam, on Taiwan's clock.
QDateTime taipeiWallClockNow();
// Taiwan's date now: the "today" of every period, age and date picker.
QDate taipeiToday();

// Whether the clock's now has reached the expected end; false for a text that does not parse.
bool isExpectedEndReachedTaipei(const QString& expectedEnd);
