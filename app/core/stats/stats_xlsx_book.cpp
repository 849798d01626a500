/*
 * Lays out statistics tables as the bytes of a workbook, either as plain sheets with one header
 * row or as two titled blocks side by side with an optional third below. A cell value passes
 * through _statsCellValue, which settles content and style, and then writeStatsCell, while
 * _cellDisplayLength measures the same values for the column widths. The helpers share one writer
 * per build and address it by sheet index with rows and columns counted from 0. The frozen rows
 * and the filter come last, since the filter needs the final used range, and finish() then yields
 * the result.
 */
#include "core/stats/stats_xlsx_book.h"

#include "core/platform/xlsx_workbook_writer.h"
#include "core/stats/stats_xlsx_cell_rule.h"
#include "core/stats/stats_xlsx_style.h"

#include <algorithm>
#include <set>

namespace {

using stats::_cellDisplayLength;
using stats::_columnWidthHint;
using stats::_statsCellValue;
using stats::statsBlockTitleStyle;
using stats::statsBodyStyle;
using stats::statsGapStyle;
using stats::statsHeaderStyle;
using stats::writeStatsCell;

constexpr double kHeaderHeight = 38;
constexpr double kDataHeight = 36;
constexpr double kGapWidth = 3;
constexpr double kMaxWidth = 48;
// A blank header counts as three characters, which gives 3 * 1.15 + 2 = 5.45, so a column of short
// cells still ends at its least width of 10.
constexpr int kEmptyHeaderLength = 3;
constexpr qsizetype kMaxSheetNameLength = 31;

// The width rule: the longest of the header and the column's cells, widened by 15 % and two
// characters, between the header's least width and 48. `lengthAt(row, column)` is the display
// length of a cell, or none when the row has no such cell.
template <typename LengthAt>
void applyColumnWidths(XlsxWorkbookWriter& writer, int sheet, const QStringList& headers, std::size_t rowCount,
                       const LengthAt& lengthAt, const std::set<int>& skipColumns = {})
{
    for (int j = 0; j < headers.size(); ++j) {
        // The gap column already has its fixed width by this point; sizing it here would widen it
        // from 3 to at least 10.
        if (skipColumns.count(j) != 0) {
            continue;
        }
        int length = headers.at(j).isEmpty() ? kEmptyHeaderLength : int(headers.at(j).size());
        for (std::size_t i = 0; i < rowCount; ++i) {
            // A row without this cell counts as 0 and leaves the longest length as it is.
            length = std::max(length, lengthAt(i, j).value_or(0));
        }
        const double minimum = _columnWidthHint(headers.at(j)).minimum;
        // A longest length of 20 gives 20 * 1.15 + 2 = 25, which a "reason" column raises to 28; a
        // length of 50 gives 59.5 and is cut to 48. std::clamp needs the minimum to stay at or
        // below the maximum, so no hint may exceed kMaxWidth.
        writer.setColumnWidth(sheet, j, std::clamp(length * 1.15 + 2, minimum, kMaxWidth));
    }
}

// The frozen header rows and the filter over the used range, from the header rows down to the
// last row written.
void writeSheetView(XlsxWorkbookWriter& writer, int sheet, int headerRows)
{
    // The range covers what has been written so far, so every cell must be in place before this
    // call.
    const auto [lastRow, lastColumn] = writer.usedRange(sheet);
    writer.freezeRows(sheet, headerRows);
    // The filter starts on the last header row: with two header rows that is row 1, below the
    // titles. The max keeps the row from going negative for a count of 0.
    writer.autoFilter(sheet, std::max(headerRows, 1) - 1, 0, lastRow, lastColumn);
}

void writeHeaders(XlsxWorkbookWriter& writer, int sheet, int startColumn, int row, const QStringList& headers)
{
    const XlsxCellStyle header = statsHeaderStyle();
    for (int j = 0; j < headers.size(); ++j) {
        writer.writeText(sheet, row, startColumn + j, headers.at(j), header);
    }
}

// Title row (its colour across the block's width) and header row of a block.
void writeBlockHeading(XlsxWorkbookWriter& writer, int sheet, int startColumn, const StatsXlsxSideBlock& block,
                       int titleRow, int headerRow)
{
    const XlsxCellStyle title = statsBlockTitleStyle();
    writer.writeText(sheet, titleRow, startColumn, block.title, title);
    for (int j = 1; j < block.headers.size(); ++j) {
        writer.writeText(sheet, titleRow, startColumn + j, QString(), title);
    }
    writeHeaders(writer, sheet, startColumn, headerRow, block.headers);
}

// Counts the rows a block takes below its header row, the total row included, so that the taller
// block decides how far the gap column is painted.
std::size_t blockRowCount(const StatsXlsxSideBlock& block)
{
    return block.rows.size() + (block.totalRow ? 1 : 0);
}

// Writes the rows at the width of the block's headers: a shorter row is filled up with empty
// styled cells, and cells beyond the last header are dropped, so a left block can't spill into the
// gap or the right block.
void writeDataRows(XlsxWorkbookWriter& writer, int sheet, int startColumn, const StatsXlsxSideBlock& block,
                   int dataStartRow)
{
    const XlsxCellStyle body = statsBodyStyle();
    const XlsxCellStyle header = statsHeaderStyle();
    const int width = int(block.headers.size());
    const auto writeRow = [&](int row, const StatsXlsxCellRow& cells, const XlsxCellStyle& style) {
        for (int j = 0; j < width; ++j) {
            const StatsXlsxCell& cell = std::size_t(j) < cells.size() ? cells[std::size_t(j)] : statsXlsxEmptyText();
            writeStatsCell(writer, sheet, row, startColumn + j, _statsCellValue(StatsXlsxValue(cell), style));
        }
        writer.setRowHeight(sheet, row, kDataHeight);
    };
    int row = dataStartRow;
    for (const StatsXlsxCellRow& cells : block.rows) {
        writeRow(row++, cells, body);
    }
    // The loop leaves `row` just below the last data row, so the total follows without a blank
    // line, in the header style.
    if (block.totalRow) {
        writeRow(row, *block.totalRow, header);
    }
}

// The row index may run past the block, because both blocks are measured over the taller one's
// count. The total row is not in block.rows, so it counts as 0 here and does not widen a column.
std::optional<int> cellLengthAt(const StatsXlsxSideBlock& block, std::size_t row, int column)
{
    if (row >= block.rows.size() || std::size_t(column) >= block.rows[row].size()) {
        return 0;
    }
    return _cellDisplayLength(StatsXlsxValue(block.rows[row][std::size_t(column)]));
}

bool containsAny(const QString& text, std::initializer_list<const char16_t*> words, Qt::CaseSensitivity cs)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char16_t* word) { return text.contains(QString::fromUtf16(word), cs); });
}

} // namespace

// The first match wins, so a header with both "drawing" and "control" gets the drawing width of
// 22. Only these two English words are matched in any letter case; the other words are looked up
// in the header as it stands.
stats::StatsColumnHint stats::_columnWidthHint(const QString& header)
{
    const QString lower = header.toLower();
    if (lower.contains(QLatin1String("drawing")) || containsAny(header, {u"圖", u"bản vẽ"}, Qt::CaseSensitive)) {
        return {QStringLiteral("drawing"), 22};
    }
    if (lower.contains(QLatin1String("control")) || containsAny(header, {u"管制", u"工單"}, Qt::CaseSensitive)) {
        return {QStringLiteral("control"), 18};
    }
    if (containsAny(header, {u"reason", u"原因", u"alasan", u"lý do"}, Qt::CaseSensitive)) {
        return {QStringLiteral("reason"), 28};
    }
    return {QString(), 10};
}

QString statsXlsxSheetName(const QString& name)
{
    QString cleaned = name;
    for (QChar& c : cleaned) {
        if (QStringView(u"[]:*?/\\").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    // Lengths are in UTF-16 units. When the 31st unit is the first half of a surrogate pair, the
    // cut moves to 30 units, so that no half character is left at the end.
    if (cleaned.size() > kMaxSheetNameLength) {
        const bool splitsPair = cleaned.at(kMaxSheetNameLength - 1).isHighSurrogate();
        cleaned.truncate(splitsPair ? kMaxSheetNameLength - 1 : kMaxSheetNameLength);
    }
    // Apostrophes go after the cut, because the cut itself may leave one at the end. The loops
    // take whole runs, so a name made only of apostrophes becomes empty and falls back to
    // "Sheet1".
    while (cleaned.startsWith(QLatin1Char('\''))) {
        cleaned.remove(0, 1);
    }
    while (cleaned.endsWith(QLatin1Char('\''))) {
        cleaned.chop(1);
    }
    return cleaned.isEmpty() ? QStringLiteral("Sheet1") : cleaned;
}

std::optional<QByteArray> buildStatsXlsx(const QStringList& headers, std::vector<StatsXlsxValueRow> rows,
                                         const QString& sheetName)
{
    return buildStatsXlsxSheets({StatsXlsxSheet{sheetName, headers, std::move(rows)}});
}

std::optional<QByteArray> buildStatsXlsxSheets(const std::vector<StatsXlsxSheet>& sheets)
{
    if (sheets.empty()) {
        return std::nullopt;
    }
    XlsxWorkbookWriter writer;
    const XlsxCellStyle body = statsBodyStyle();
    // Holds each sheet index once, so that descriptions which end up on the same index get their
    // view set a single time.
    std::vector<int> written;
    for (const StatsXlsxSheet& description : sheets) {
        const int sheet = writer.sheet(statsXlsxSheetName(description.name));
        // One refused sheet gives up the whole workbook; the sheets already laid out are not
        // returned.
        if (sheet < 0) {
            return std::nullopt;
        }
        writeHeaders(writer, sheet, 0, 0, description.headers);
        int row = 1;
        for (const StatsXlsxValueRow& cells : description.rows) {
            // Unlike the side-by-side blocks, a plain row is written at its own length: nothing is
            // filled up, and cells beyond the headers are kept, though only columns with a header
            // are sized.
            for (std::size_t k = 0; k < cells.size(); ++k) {
                writeStatsCell(writer, sheet, row, int(k), _statsCellValue(cells[k], body));
            }
            writer.setRowHeight(sheet, row++, kDataHeight);
        }
        const auto& rows = description.rows;
        applyColumnWidths(writer, sheet, description.headers, rows.size(),
                          [&rows](std::size_t i, int j) -> std::optional<int> {
                              if (std::size_t(j) >= rows[i].size()) {
                                  return std::nullopt;
                              }
                              return _cellDisplayLength(rows[i][std::size_t(j)]);
                          });
        writer.setRowHeight(sheet, 0, kHeaderHeight);
        if (std::find(written.begin(), written.end(), sheet) == written.end()) {
            written.push_back(sheet);
        }
    }
    // The views wait until all descriptions are written, so that the used range of a shared index
    // takes in everything put on it.
    for (const int sheet : written) {
        writeSheetView(writer, sheet, 1);
    }
    return writer.finish();
}

std::optional<QByteArray> buildStatsXlsxSideBySide(const StatsXlsxSideBlock& left, const StatsXlsxSideBlock& right,
                                                   const QString& sheetName,
                                                   const std::optional<StatsXlsxSideBlock>& extra)
{
    XlsxWorkbookWriter writer;
    const int sheet = writer.sheet(statsXlsxSheetName(sheetName));
    if (sheet < 0) {
        return std::nullopt;
    }
    const int leftWidth = int(left.headers.size());
    // With three left headers the left block takes columns 0 to 2, the gap is column 3 and the
    // right block starts at column 4.
    const int rightStart = leftWidth + 1;
    const XlsxCellStyle gap = statsGapStyle();

    writeBlockHeading(writer, sheet, 0, left, 0, 1);
    writeBlockHeading(writer, sheet, rightStart, right, 0, 1);
    writer.writeText(sheet, 0, leftWidth, QString(), gap);
    writer.writeText(sheet, 1, leftWidth, QString(), gap);

    const std::size_t n = std::max(blockRowCount(left), blockRowCount(right));
    // The gap is painted down to the end of the taller block, so the separator does not stop where
    // the shorter one ends.
    for (std::size_t i = 0; i < n; ++i) {
        writer.writeText(sheet, int(i) + 2, leftWidth, QString(), gap);
        writer.setRowHeight(sheet, int(i) + 2, kDataHeight);
    }
    writeDataRows(writer, sheet, 0, left, 2);
    writeDataRows(writer, sheet, rightStart, right, 2);
    writer.setRowHeight(sheet, 0, kHeaderHeight);
    writer.setRowHeight(sheet, 1, kHeaderHeight);
    writer.setColumnWidth(sheet, leftWidth, kGapWidth);

    // The empty entry stands for the gap and keeps list positions equal to sheet columns. With
    // three left headers, column 5 is then the right block's column 1 (5 - 4).
    const QStringList headers = left.headers + QStringList{QString()} + right.headers;
    applyColumnWidths(writer, sheet, headers, n,
                      [&](std::size_t i, int j) -> std::optional<int> {
                          return j < leftWidth ? cellLengthAt(left, i, j) : cellLengthAt(right, i, j - rightStart);
                      },
                      {leftWidth});

    if (extra && (!extra->rows.empty() || extra->totalRow)) {
        // The blocks' rows end at row n + 1, so two rows stay blank. With n = 5 they fill rows 2
        // to 6, the extra title goes to row 9, its headers to row 10 and its data from row 11.
        const int titleRow = int(n) + 4;
        writeBlockHeading(writer, sheet, 0, *extra, titleRow, titleRow + 1);
        writeDataRows(writer, sheet, 0, *extra, titleRow + 2);
        writer.setRowHeight(sheet, titleRow, kHeaderHeight);
        writer.setRowHeight(sheet, titleRow + 1, kHeaderHeight);
        applyColumnWidths(writer, sheet, extra->headers, extra->rows.size(),
                          [&](std::size_t i, int j) { return cellLengthAt(*extra, i, j); });
    }
    writeSheetView(writer, sheet, 2);
    return writer.finish();
}
