#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The server writes date-times as Taiwan wall-clock texts (UTC+8), whatever the PC's zone.

// The instant a "yyyy-MM-dd HH:mm[:ss]" (or "T" between) text names on a UTC+8 clock; whatever
// follows is ignored, numbers out of range roll over as calendar arithmetic does. None for any
// other text.
std::optional<QDateTime> parseTaipeiDateTime(const QString& text);
// Whether the clock's now has reached the expected end; false for a text that does not parse.
bool isExpectedEndReachedTaipei(const QString& expectedEnd);
// Taiwan's wall clock now, as a date-time marked UTC that shows Taiwan's date and time.
QDateTime taipeiWallClockNow();
