#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The typed cells of the statistics workbooks: exactly these five kinds.
struct StatsXlsxText {
    QString text;
};
struct StatsXlsxNumber {
    long long value = 0;
};
// A date text; written as a date when it parses, else as the text.
struct StatsXlsxDate {
    QString text;
};
// Written as HH:MM:SS text.
struct StatsXlsxDuration {
    long long seconds = 0;
};
// Written as value / 100 in "0.00%", or "—" without a value.
struct StatsXlsxPercent {
    std::optional<double> value;
    bool achievementFill = false;
};

using StatsXlsxCell = std::variant<StatsXlsxText, StatsXlsxNumber, StatsXlsxDate, StatsXlsxDuration, StatsXlsxPercent>;
using StatsXlsxCellRow = std::vector<StatsXlsxCell>;

// The values that plain sheets may hold besides typed cells: none, an integer, a decimal, a text.
using StatsXlsxPlainValue = std::variant<std::monostate, long long, double, QString>;
using StatsXlsxValue = std::variant<StatsXlsxCell, StatsXlsxPlainValue>;
using StatsXlsxValueRow = std::vector<StatsXlsxValue>;

// The shared constant cells.
const StatsXlsxCell& statsXlsxDash(); // "—"
const StatsXlsxCell& statsXlsxEmptyText();
const StatsXlsxCell& statsXlsxZero();

// A date cell from a field's text: "—" when blank, a text cell for a period ("~" or "～"),
// else a date of its first 10 characters.
StatsXlsxCell statsExcelDateCell(const std::optional<QString>& text);

namespace stats {

// The moment a date text names, or none, on Taiwan's clock: a leading yyyy-MM-dd is taken as that
// day at midnight, anything else must be ISO 8601 (a space may stand for the "T").
std::optional<QDateTime> _parseStatsDateTime(const QString& text);
// The calendar day of that moment; the plain yyyy-MM-dd is read without a time zone lookup,
// which would cost more than the rest of a date cell.
std::optional<QDate> _parseStatsDay(const QString& text);

// HH:MM:SS, hours uncapped, below 0 counting as 0.
QString statsXlsxDurationText(long long seconds);

// The length that sizes a column: texts by UTF-16 units, numbers by their decimal form, fixed
// lengths for dates (12), durations (10) and percentages (8).
int _cellDisplayLength(const StatsXlsxValue& value);

} // namespace stats
