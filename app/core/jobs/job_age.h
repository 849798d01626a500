#pragma once

#include "core/net/json_read.h"

#include <QColor>
#include <QDateTime>

// Whole calendar days from the date of `createdAt` (its own year, month and day) to Taiwan's
// date today; 0 or negative for today and later. Today comes from the clock seam.
long long jobAgeCalendarDays(const QDateTime& createdAt);

// The background of a work-order card: white while the order is completed, unreadable or not
// older than today; from white to #FFE0E0 over days 1 to 5, then on to #FFB8B8 at 15 days.
// Only green and blue move, per channel on the 0-1 scale.
QColor jobAgeCardColor(const Json& createdAt, bool completed);
