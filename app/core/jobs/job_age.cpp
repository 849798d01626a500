#include "core/jobs/job_age.h"

#include "core/base/taipei_time.h"
#include "core/jobs/job_created_at.h"

#include <QDate>

#include <algorithm>

namespace {

// Green and blue of the tints on the 0-1 scale: #FFE0E0 after five days, #FFB8B8 from fifteen on.
constexpr double kPale = 0xE0 / 255.0;
constexpr double kDeep = 0xB8 / 255.0;

double lerp(double from, double to, double fraction)
{
    return from + (to - from) * fraction;
}

} // namespace

long long jobAgeCalendarDays(const QDateTime& createdAt)
{
    // Dates alone: a PC zone's daylight saving must not take a day off the count.
    return createdAt.date().daysTo(taipeiToday());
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
