#pragma once

#include "core/base/clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <chrono>
#include <memory>

// The clock fixed at an instant for the lifetime of this object.
class ScopedUtcClock {
public:
    explicit ScopedUtcClock(const QDateTime& at)
    {
        Clock::install(
            std::make_unique<FixedClock>(Clock::TimePoint(std::chrono::milliseconds(at.toMSecsSinceEpoch()))));
    }
    ~ScopedUtcClock() { Clock::install(nullptr); }
    ScopedUtcClock(const ScopedUtcClock&) = delete;
    ScopedUtcClock& operator=(const ScopedUtcClock&) = delete;
};

// A UTC date-time.
inline QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}
