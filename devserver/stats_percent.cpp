#include "stats_percent.h"

namespace devserver {

Json statsPercent(long long part, long long whole)
{
    if (whole <= 0) {
        return Json();
    }
    // Tenths of a percent, the half added before the division cuts.
    const long long tenths = (part * 2000 + whole) / (2 * whole);
    return Json(double(tenths) / 10.0);
}

} // namespace devserver
