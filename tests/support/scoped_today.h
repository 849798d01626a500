#pragma once

#include "core/base/clock.h"
#include "core/base/taipei_time.h"

#include <QDate>
#include <QTime>

#include <chrono>
#include <memory>

// Makes the given date Taiwan's today, at noon there, for the lifetime of this object.
class ScopedToday {
public:
    explicit ScopedToday(QDate today)
    {
        const qint64 msecs = taipeiDateTime(today, QTime(12, 0)).toMSecsSinceEpoch();
        Clock::install(std::make_unique<FixedClock>(Clock::TimePoint(std::chrono::milliseconds(msecs))));
    }
    ~ScopedToday() { Clock::install(nullptr); }
    ScopedToday(const ScopedToday&) = delete;
    ScopedToday& operator=(const ScopedToday&) = delete;
};
