#include "core/base/taipei_time.h"

#include "core/base/clock.h"

#include <QRegularExpression>

#include <chrono>

QDateTime taipeiDateTime(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, kTaipeiUtcOffsetSeconds);
}

QDateTime toTaipeiWallClock(const QDateTime& instant)
{
    return instant.isValid() ? instant.toOffsetFromUtc(kTaipeiUtcOffsetSeconds) : QDateTime();
}

std::optional<QDateTime> parseTaipeiDateTime(const QString& text)
{
    // ASCII digits only: \d would also take other scripts' digits. A zone counts only when it
    // ends there, so "08:00 Taipei" or "08:00Zulu" is read on Taiwan's clock.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]+))?)?"
                       "(?:(?:(Z)|([+-])([0-9]{2})(?::?([0-9]{2}))?)(?![0-9A-Za-z]))?"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const qint64 zoneSeconds = !match.captured(8).isEmpty() ? 0
        : !match.captured(9).isEmpty()
        ? (match.captured(9) == QLatin1String("-") ? -1 : 1) * (qint64(number(10)) * 3600 + qint64(number(11)) * 60)
        : kTaipeiUtcOffsetSeconds;
    const int milliseconds = (match.captured(7) + QStringLiteral("00")).left(3).toInt();
    // Built from the first of the month, so that every part rolls over as calendar arithmetic does.
    QDateTime at(QDate(number(1), 1, 1), QTime(0, 0), Qt::UTC);
    if (!at.isValid()) {
        return std::nullopt; // year 0 has no calendar
    }
    at = at.addMonths(number(2) - 1).addDays(number(3) - 1);
    at = at.addSecs(qint64(number(4)) * 3600 + qint64(number(5)) * 60 + qint64(number(6)) - zoneSeconds);
    return toTaipeiWallClock(at.addMSecs(milliseconds));
}

QDateTime taipeiWallClockNow()
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::instance().now().time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, kTaipeiUtcOffsetSeconds);
}

QDate taipeiToday()
{
    return taipeiWallClockNow().date();
}

bool isExpectedEndReachedTaipei(const QString& expectedEnd)
{
    const std::optional<QDateTime> end = parseTaipeiDateTime(expectedEnd);
    return end && taipeiWallClockNow() >= *end;
}
