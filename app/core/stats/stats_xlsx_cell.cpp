/*
 * Reads field texts into typed cells and dates, and gives the text form and display length the
 * workbook layout needs. Date reading has two stages: leadingIsoDay takes texts that begin with a
 * plain yyyy-MM-dd, and only what it declines goes on to the stricter pattern in isoMoment.
 * Failure to read a date is reported as none, which leaves the fallback to the caller.
 */
#include "core/stats/stats_xlsx_cell.h"

#include "core/base/taipei_time.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <iterator>

namespace {

// The date length holds for any date cell, even one whose text does not parse and is later written
// as it stands.
constexpr int kDateLength = 12;
constexpr int kDurationLength = 10;
constexpr int kPercentLength = 8;

// Accepts ASCII digits only. An empty view passes, so callers must check the length themselves, as
// startsWithIsoDay does.
bool isDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

bool startsWithIsoDay(QStringView head)
{
    // The size test comes first because the fixed positions that follow are only valid in a view
    // of 10 characters.
    return head.size() == 10 && isDigits(head.first(4)) && head.at(4) == QLatin1Char('-') && isDigits(head.sliced(5, 2))
        && head.at(7) == QLatin1Char('-') && isDigits(head.sliced(8, 2));
}

// The day of a text that is a yyyy-MM-dd alone or followed by a time; `hasForm` tells whether
// the text has that form at all.
std::optional<QDate> leadingIsoDay(const QString& trimmed, bool& hasForm)
{
    const QStringView head = QStringView(trimmed).left(10);
    // "2024-05-06 14:30" has the form, "2024-05-06x" does not. "2024-02-30" has it too but names
    // no real day, so the result is none with hasForm true, which tells callers to stop instead of
    // trying another reading.
    hasForm = startsWithIsoDay(head)
        && (trimmed.size() == 10 || trimmed.contains(QLatin1Char(' ')) || trimmed.contains(QLatin1Char('T')));
    if (!hasForm) {
        return std::nullopt;
    }
    const QDate day(head.first(4).toInt(), head.sliced(5, 2).toInt(), head.sliced(8, 2).toInt());
    return day.isValid() ? std::optional(day) : std::nullopt;
}

int plainLength(const StatsXlsxPlainValue& value)
{
    return std::visit(
        [](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, QString>) {
                return int(v.size());
            } else {
                // A decimal is measured in QString::number's default form of six significant
                // digits, so 1234567.5 counts as "1.23457e+06", 11 characters.
                return int(QString::number(v).size());
            }
        },
        value);
}

int cellLength(const StatsXlsxCell& cell)
{
    return std::visit(
        [](const auto& c) -> int {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, StatsXlsxText>) {
                return int(c.text.size());
            } else if constexpr (std::is_same_v<T, StatsXlsxNumber>) {
                return int(QString::number(c.value).size());
            } else if constexpr (std::is_same_v<T, StatsXlsxDate>) {
                return kDateLength;
            } else if constexpr (std::is_same_v<T, StatsXlsxDuration>) {
                return kDurationLength;
            } else {
                return kPercentLength;
            }
        },
        cell);
}

// An ISO 8601 date or date-time, strictly: Qt's own reading takes any separator and trailing
// text. On Taiwan's clock, as every server time, unless a zone is given.
std::optional<QDateTime> isoMoment(const QString& text)
{
    // Compiled once and kept. Groups 1 to 3 are the day, 4 to 6 the time, 7 the whole zone, 8 its
    // sign, 9 and 10 its hours and minutes. A zone is only allowed after a time, and a fraction of
    // a second is accepted but not used.
    static const QRegularExpression iso(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:T(\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,]\d+)?)?)?)"
                       R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Groups that did not take part are empty and read as 0, so "T14" means 14:00:00 and a day
    // alone means midnight. An hour of 24 makes the time invalid and gives none.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!day.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    if (match.captured(7).isEmpty()) {
        return taipeiDateTime(day, time);
    }
    // "-05:30" gives -(5 * 3600 + 30 * 60) = -19800 seconds. For "Z" the groups 8 to 10 are empty,
    // which gives an offset of 0.
    const int sign = match.captured(8) == QLatin1String("-") ? -1 : 1;
    const int offset = sign * (match.captured(9).toInt() * 3600 + match.captured(10).toInt() * 60);
    return toTaipeiWallClock(QDateTime(day, time, Qt::OffsetFromUTC, offset));
}

} // namespace

const StatsXlsxCell& statsXlsxDash()
{
    static const StatsXlsxCell dash = StatsXlsxText{QStringLiteral("—")};
    return dash;
}

const StatsXlsxCell& statsXlsxEmptyText()
{
    // Built on first use and alive until the program ends, so callers may hold the reference
    // instead of a copy.
    static const StatsXlsxCell empty = StatsXlsxText{QString()};
    return empty;
}

const StatsXlsxCell& statsXlsxZero()
{
    static const StatsXlsxCell zero = StatsXlsxNumber{0};
    return zero;
}

StatsXlsxCell statsExcelDateCell(const std::optional<QString>& text)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        return statsXlsxDash();
    }
    // Periods are caught before the cut to 10 characters, which would drop the second day of
    // "2024-05-01~2024-05-07".
    if (trimmed.contains(QLatin1Char('~')) || trimmed.contains(QChar(0xFF5E))) {
        return StatsXlsxText{trimmed};
    }
    return StatsXlsxDate{trimmed.left(10)};
}

std::optional<QDateTime> stats::_parseStatsDateTime(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    bool dayForm = false;
    // The test is on dayForm, not on the day: an impossible day in this form ends here as none.
    if (const std::optional<QDate> day = leadingIsoDay(trimmed, dayForm); dayForm) {
        return day ? std::optional(taipeiDateTime(*day, QTime(0, 0))) : std::nullopt;
    }
    if (!trimmed.contains(QLatin1Char('T'))) {
        // Only the first space becomes the "T", so "20240506 1430 +0800" keeps the space before
        // its zone, which the pattern allows.
        const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
        if (space >= 0) {
            trimmed[space] = QLatin1Char('T');
        }
    }
    return isoMoment(trimmed);
}

std::optional<QDate> stats::_parseStatsDay(const QString& text)
{
    bool dayForm = false;
    // In this form the day is returned as written, whatever time or zone follows it.
    if (const std::optional<QDate> day = leadingIsoDay(text.trimmed(), dayForm); dayForm) {
        return day;
    }
    const std::optional<QDateTime> moment = _parseStatsDateTime(text);
    return moment ? std::optional(moment->date()) : std::nullopt;
}

QString stats::statsXlsxDurationText(long long seconds)
{
    // Digits written by hand: a workbook has tens of thousands of these, and printf's
    // format parsing costs more than the rest of the cell.
    const unsigned long long s = seconds < 0 ? 0 : static_cast<unsigned long long>(seconds);
    // Filled from the end backwards. The largest input has 16 hour digits, which with ":MM:SS"
    // makes 22 units, so 32 are enough.
    char16_t text[32];
    char16_t* end = text + std::size(text);
    char16_t* at = end;
    const auto twoDigits = [&at](unsigned long long value) {
        *--at = char16_t(u'0' + value % 10);
        *--at = char16_t(u'0' + value / 10);
    };
    // 3725 seconds puts down 05, then 02, then the hour 1, which is padded to "01:02:05"; 360000
    // seconds gives "100:00:00".
    twoDigits(s % 60);
    *--at = u':';
    twoDigits(s % 3600 / 60);
    *--at = u':';
    unsigned long long hours = s / 3600;
    int digits = 0;
    // The body runs at least once, so zero hours still yield a digit, which the padding below
    // turns into "00".
    do {
        *--at = char16_t(u'0' + hours % 10);
        hours /= 10;
        ++digits;
    } while (hours != 0);
    if (digits < 2) {
        *--at = u'0';
    }
    return QString(reinterpret_cast<const QChar*>(at), end - at);
}

int stats::_cellDisplayLength(const StatsXlsxValue& value)
{
    if (const auto* cell = std::get_if<StatsXlsxCell>(&value)) {
        return cellLength(*cell);
    }
    return plainLength(std::get<StatsXlsxPlainValue>(value));
}
