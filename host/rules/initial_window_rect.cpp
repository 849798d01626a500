#include "rules/initial_window_rect.h"

#include <cstdint>

namespace {

constexpr WindowRect kLogicalRect{10, 10, 1280, 720};

// Whole-number arithmetic: dpi / 96 as a double would round 10 * 144 / 96 the same, but
// not every DPI divides evenly, and truncation must not depend on floating-point error.
int scaled(int logical, unsigned dpi)
{
    return int(std::int64_t(logical) * std::int64_t(dpi) / std::int64_t(kBaseDpi));
}

} // namespace

WindowRect initialWindowRect(unsigned dpi)
{
    const unsigned effective = dpi == 0 ? kBaseDpi : dpi;
    return WindowRect{scaled(kLogicalRect.x, effective), scaled(kLogicalRect.y, effective),
                      scaled(kLogicalRect.width, effective), scaled(kLogicalRect.height, effective)};
}
