/*
 * Keeps the time of the latest 2xx reply in one value shared by the whole program, empty until the
 * first such reply. logApiTiming overwrites it and lastApiSuccessAt returns a copy.
 */
#include "core/net/api_debug.h"

#include "core/base/clock.h"
#include "core/base/taipei_time.h"

namespace {
std::optional<ApiSuccessTime>& stored()
{
    static std::optional<ApiSuccessTime> value;
    return value;
}
} // namespace

QString ApiSuccessTime::toText() const
{
    // Milliseconds always, the microseconds within them only when there are any.
    const int withinMillisecond = microsecond % 1000;
    // Zero padding keeps the places right: microsecond 5000 ends in ".005" and 5012 in ".005012".
    QString text = taipei.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('.')
        + QStringLiteral("%1").arg(microsecond / 1000, 3, 10, QLatin1Char('0'));
    if (withinMillisecond != 0) {
        text += QStringLiteral("%1").arg(withinMillisecond, 3, 10, QLatin1Char('0'));
    }
    return text;
}

std::optional<ApiSuccessTime> lastApiSuccessAt()
{
    return stored();
}

void logApiTiming(const QString& label, int httpStatus)
{
    Q_UNUSED(label);
    if (httpStatus < 200 || httpStatus > 299) {
        return;
    }
    const auto now = Clock::instance().now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    ApiSuccessTime time;
    // QDateTime holds milliseconds only, so the finer part is kept apart in `microsecond`.
    time.taipei = toTaipeiWallClock(QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::UTC));
    // The second modulo keeps the result in range before 1970, where % is negative: -1 becomes
    // 999999.
    time.microsecond = int(((micros % 1000000) + 1000000) % 1000000);
    stored() = time;
}
