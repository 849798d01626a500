/*
 * Decides what each kind of cell value becomes in a workbook and passes the outcome to the
 * matching writer call. _statsCellValue sends typed cells and plain values to their own visitors,
 * and both return a value paired with a style, which writeStatsCell then writes by the type it
 * finds. A date or number that can't be written as such turns into text here, so the writing step
 * has no fallback of its own.
 */
#include "core/stats/stats_xlsx_cell_rule.h"

#include "core/stats/stats_xlsx_style.h"

#include <cmath>

namespace stats {

namespace {

// Dates outside what a spreadsheet counts stay text.
constexpr int kFirstDateYear = 1900;
constexpr int kLastDateYear = 9999;

// Keeps the base style's bold and, unless another fill is given, its fill, so that a date in a
// total row still looks like the rest of that row.
XlsxCellStyle withFormat(const XlsxCellStyle& base, XlsxNumberFormat format,
                         std::optional<std::uint32_t> fill = std::nullopt)
{
    return _statsCenteredStyle(base.bold, true, fill ? fill : base.fillRgb, format);
}

StatsXlsxWrite typedCell(const StatsXlsxCell& cell, const XlsxCellStyle& base)
{
    return std::visit(
        [&base](const auto& c) -> StatsXlsxWrite {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, StatsXlsxText>) {
                return {c.text, base};
            } else if constexpr (std::is_same_v<T, StatsXlsxNumber>) {
                return {c.value, base};
            } else if constexpr (std::is_same_v<T, StatsXlsxDate>) {
                const QDate day = _parseStatsDay(c.text).value_or(QDate());
                // An unreadable text arrives as an invalid QDate and shares this branch with years
                // out of range, so 1899-12-31 is written as its own text.
                if (!day.isValid() || day.year() < kFirstDateYear || day.year() > kLastDateYear) {
                    return {c.text, base};
                }
                return {day, withFormat(base, XlsxNumberFormat::Date)};
            } else if constexpr (std::is_same_v<T, StatsXlsxDuration>) {
                // Going in as text, a duration of 100 hours stays "100:00:00" rather than
                // depending on a time format.
                return {statsXlsxDurationText(c.seconds), base};
            } else {
                // A value that is no finite number would make the package unreadable.
                if (!c.value || !std::isfinite(*c.value)) {
                    return {QStringLiteral("—"), base};
                }
                // The fill is chosen from the value before it is divided: 85 is passed on as 85,
                // then written as 0.85, which the format shows as 85.00%.
                const std::optional<std::uint32_t> fill =
                    c.achievementFill ? std::optional(_achievementFill(*c.value)) : std::nullopt;
                return {*c.value / 100.0, withFormat(base, XlsxNumberFormat::Percent, fill)};
            }
        },
        cell);
}

StatsXlsxWrite plainValue(const StatsXlsxPlainValue& value, const XlsxCellStyle& base)
{
    return std::visit(
        [&base](const auto& v) -> StatsXlsxWrite {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {QString(), base};
            } else if constexpr (std::is_same_v<T, double>) {
                // Not-a-number and infinity go in as the text QString::number gives, never as a
                // number.
                if (!std::isfinite(v)) {
                    return {QString::number(v), base};
                }
                return {v, base};
            } else {
                return {v, base};
            }
        },
        value);
}

} // namespace

StatsXlsxWrite _statsCellValue(const StatsXlsxValue& value, const XlsxCellStyle& base)
{
    if (const auto* cell = std::get_if<StatsXlsxCell>(&value)) {
        return typedCell(*cell, base);
    }
    return plainValue(std::get<StatsXlsxPlainValue>(value), base);
}

void writeStatsCell(XlsxWorkbookWriter& writer, int sheet, int row, int column, const StatsXlsxWrite& write)
{
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) {
                writer.writeText(sheet, row, column, v, write.style);
            } else if constexpr (std::is_same_v<T, QDate>) {
                writer.writeDate(sheet, row, column, v.year(), v.month(), v.day(), write.style);
            } else {
                // Integers and decimals both end here as double, which holds whole numbers exactly
                // up to 2^53.
                writer.writeNumber(sheet, row, column, double(v), write.style);
            }
        },
        write.value);
}

} // namespace stats
