/*
 * Keeps one clock for the whole process and creates the system clock on first use if none is
 * installed.
 */
#include "base/clock.h"

namespace {

class SystemClock : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
};

std::unique_ptr<Clock>& slot()
{
    static std::unique_ptr<Clock> clock;
    return clock;
}

} // namespace

Clock& Clock::instance()
{
    if (!slot()) {
        slot() = std::make_unique<SystemClock>();
    }
    return *slot();
}

// Destroys the previous clock, so references obtained from instance() before this call must not be
// used afterwards. Installing null brings back the system clock at the next instance().
void Clock::install(std::unique_ptr<Clock> clock)
{
    slot() = std::move(clock);
}
