/*
 * Supplies the system clock that Seam<Clock>::instance() builds while no other clock is installed.
 */
#include "core/base/clock.h"

namespace {

class SystemClock : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
};

} // namespace

template <>
std::unique_ptr<Clock> Seam<Clock>::createDefault()
{
    return std::make_unique<SystemClock>();
}
