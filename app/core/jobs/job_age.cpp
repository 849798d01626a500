#include "core/jobs/job_age.h"

#include "core/base/clock.h"
#include "core/jobs/job_created_at.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <chrono>

namespace {

constexpr qint64 kMsecsPerDay = 86'400'000;
// Green and blue of the tints on the 0-1 scale: #FFE0E0 after five days, #FFB8B8 from fifteen on.
constexpr double kPale = 0xE0 / 255.0;
constexpr double kDeep = 0xB8 / 255.0;

QDate localToday()
{
    const auto now = Clock::instance().now();
    const qint64 msecs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(msecs).date();
}

double lerp(double from, double to, double fraction)
{
    return from + (to - from) * fraction;
}

} // namespace

long long jobAgeCalendarDays(const QDateTime& createdAt)
{
    const QDateTime created(createdAt.date(), QTime(0, 0), Qt::LocalTime);
    const QDateTime today(localToday(), QTime(0, 0), Qt::LocalTime);
    // Division in C++ rounds toward zero, as the count asks.
    return created.msecsTo(today) / kMsecsPerDay;
}

QColor jobAgeCardColor(const Json& createdAt, bool completed)
{
    const QColor white = QColor::fromRgbF(1, 1, 1);
    if (completed) {
        return white;
    }
    const std::optional<QDateTime> created = parseJobCreatedAt(createdAt);
    if (!created) {
        return white;
    }
    const long long days = jobAgeCalendarDays(*created);
    if (days <= 0) {
        return white;
    }
    const double greenBlue =
        days <= 5 ? lerp(1.0, kPale, double(days) / 5.0) : lerp(kPale, kDeep, std::min(1.0, double(days - 5) / 10.0));
    return QColor::fromRgbF(1, float(greenBlue), float(greenBlue));
}
