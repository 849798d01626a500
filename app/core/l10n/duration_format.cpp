/*
 * Turns seconds, or minutes when no seconds are given, into a text that leaves out a zero hour or
 * minute part.
 */
#include "core/l10n/duration_format.h"

#include "core/base/saturating_math.h"
#include "core/l10n/app_text.h"

QString formatWorkDuration(std::optional<long long> seconds, std::optional<long long> minutes)
{
    const long long total = seconds ? *seconds : saturatingMul(minutes.value_or(0), 60);
    const QString minuteUnit = appText("setup_minutes");
    if (total < 1) {
        return QStringLiteral("0") + minuteUnit;
    }
    const long long hours = total / 3600;
    // 5400 seconds give 5400 / 3600 = 1 hour and 90 % 60 = 30 minutes.
    const long long mins = (total / 60) % 60;
    const QString hourUnit = appText("duration_hours");
    if (hours == 0) {
        return QString::number(mins) + minuteUnit;
    }
    if (mins == 0) {
        return QString::number(hours) + hourUnit;
    }
    return QString::number(hours) + hourUnit + QLatin1Char(' ') + QString::number(mins) + minuteUnit;
}
