/*
 * Reads now through the Clock seam and takes its date in the PC's own zone.
 */
#include "core/base/clock_today.h"

#include "core/base/clock.h"

#include <QDateTime>

#include <chrono>

QDate clockToday()
{
    const auto since = Clock::instance().now().time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()).date();
}
