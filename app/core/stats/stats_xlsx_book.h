#pragma once

#include "core/stats/stats_xlsx_cell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One plain sheet: a header row, then the rows (typed cells or plain values).
struct StatsXlsxSheet {
    QString name;
    QStringList headers;
    std::vector<StatsXlsxValueRow> rows;
};

// One titled block of a side-by-side sheet.
struct StatsXlsxSideBlock {
    QString title;
    QStringList headers; // its length is the block's width
    std::vector<StatsXlsxCellRow> rows;
    std::optional<StatsXlsxCellRow> totalRow;
};

// Workbook bytes, frozen header rows and a filter on every sheet; none when there is no sheet
// or the writer fails. libxlsxwriter writes every byte the workbook needs (typed cells, centred
// and wrapped styles, frozen rows, filters), so the package is taken as written.
std::optional<QByteArray> buildStatsXlsx(const QStringList& headers, std::vector<StatsXlsxValueRow> rows,
                                         const QString& sheetName);
std::optional<QByteArray> buildStatsXlsxSheets(const std::vector<StatsXlsxSheet>& sheets);
// Left and right blocks beside each other with a gap column; the extra block below them.
std::optional<QByteArray> buildStatsXlsxSideBySide(const StatsXlsxSideBlock& left, const StatsXlsxSideBlock& right,
                                                   const QString& sheetName,
                                                   const std::optional<StatsXlsxSideBlock>& extra = std::nullopt);

namespace stats {

// What a header says of its column: the kind word and the least width.
struct StatsColumnHint {
    QString kind; // "drawing", "control", "reason" or ""
    double minimum = 10;
};
StatsColumnHint _columnWidthHint(const QString& header);

} // namespace stats

// A name the writer accepts: [ ] : * ? / \ become "_", at most 31 characters, no apostrophe at
// either end, "Sheet1" when nothing is left.
QString statsXlsxSheetName(const QString& name);
