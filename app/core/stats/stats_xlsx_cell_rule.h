#pragma once

#include "core/platform/xlsx_workbook_writer.h"
#include "core/stats/stats_xlsx_cell.h"

#include <QDate>
#include <QString>

#include <variant>

namespace stats {

// What goes into one cell: a text, an integer, a decimal or a date, with its style.
struct StatsXlsxWrite {
    std::variant<QString, long long, double, QDate> value;
    XlsxCellStyle style;
};

// The cell rule: how a typed cell or a plain value is written on a base style. Dates get
// "yyyy/mm/dd", percentages "0.00%" and, when asked, the achievement fill.
StatsXlsxWrite _statsCellValue(const StatsXlsxValue& value, const XlsxCellStyle& base);

// Puts a written value into the workbook.
void writeStatsCell(XlsxWorkbookWriter& writer, int sheet, int row, int column, const StatsXlsxWrite& write);

} // namespace stats
