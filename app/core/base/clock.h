#pragma once

#include "core/base/seam.h"

#include <chrono>
#include <memory>

// The wall clock, behind a seam so tests can fix the time.
class Clock : public Seam<Clock> {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

template <>
std::unique_ptr<Clock> Seam<Clock>::createDefault();

// A clock that stands still; for tests.
class FixedClock : public Clock {
public:
    explicit FixedClock(TimePoint at)
        : _at(at)
    {
    }
    TimePoint now() const override { return _at; }

private:
    TimePoint _at;
};
