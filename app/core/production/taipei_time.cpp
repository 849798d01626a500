#include "core/production/taipei_time.h"

#include "core/base/clock.h"

#include <QRegularExpression>

namespace {

constexpr qint64 kTaipeiOffsetSeconds = 8 * 60 * 60;

QDateTime nowUtc()
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::instance().now().time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

std::optional<QDateTime> parseTaipeiDateTime(const QString& text)
{
    // ASCII digits only: \d would also take other scripts' digits.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    // Built from the first of the month, so that every part rolls over as calendar arithmetic does.
    QDateTime at(QDate(number(1), 1, 1), QTime(0, 0), Qt::UTC);
    at = at.addMonths(number(2) - 1).addDays(number(3) - 1);
    at = at.addSecs(qint64(number(4)) * 3600 + qint64(number(5)) * 60 + qint64(number(6)) - kTaipeiOffsetSeconds);
    return at;
}

bool isExpectedEndReachedTaipei(const QString& expectedEnd)
{
    const std::optional<QDateTime> end = parseTaipeiDateTime(expectedEnd);
    return end && nowUtc() >= *end;
}

QDateTime taipeiWallClockNow()
{
    return nowUtc().addSecs(kTaipeiOffsetSeconds);
}
