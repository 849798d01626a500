/*
 * Builds an .xlsx package with libxlsxwriter in a temporary folder and reads it back as bytes.
 * Callers get a sheet number from sheet(), pass it to the write and layout calls, and end with
 * finish(). The shared State holds the open workbook, the pointers it owns, the used range of each
 * sheet and a failure flag that is never reset. Closing the workbook frees its sheets and formats,
 * so no write or layout call may follow finish().
 */
#include "core/platform/xlsx_workbook_writer.h"

#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QVector>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace {

constexpr std::uint8_t kPercentFormatIndex = 10;
const char* const kDateFormat = "yyyy/mm/dd";

using StyleKey = std::tuple<bool, bool, std::int64_t, int>;

// Flattens a style into an ordered map key. -1 stands for no fill, which keeps it apart from the
// fill 0x000000.
StyleKey keyOf(const XlsxCellStyle& style)
{
    return {style.bold, style.bordered, style.fillRgb ? std::int64_t(*style.fillRgb) : -1, int(style.numberFormat)};
}

} // namespace

struct XlsxWorkbookWriter::State {
    QTemporaryDir folder;
    QString path;
    // The encoded folder path is a member so that the pointer put in the options stays valid
    // beyond the constructor.
    QByteArray tmpdir;
    lxw_workbook* workbook = nullptr;
    // Owned by the workbook. The index is the number sheet() hands out and matches the index in
    // `used`; the two lists must grow together.
    QVector<lxw_worksheet*> sheets;
    QVector<std::pair<int, int>> used; // per sheet: last row, last column; -1 when none
    QHash<QString, int> sheetByName;   // lower-cased: the writer compares names without case
    std::map<StyleKey, lxw_format*> formats;
    bool failed = false;

    // The writer copies each text, so one buffer serves every cell instead of one allocation
    // per cell.
    QByteArray textBuffer;

    // Gives `text` as null-terminated UTF-8 in the shared buffer. The pointer holds until the next
    // call, which may overwrite or move the bytes.
    const char* utf8(QStringView text)
    {
        // A UTF-16 unit needs at most three bytes: 工 is one unit and three bytes, a surrogate pair
        // two units and four bytes. The extra byte is for the terminator.
        const qsizetype needed = text.size() * 3 + 1;
        if (textBuffer.size() < needed) {
            textBuffer.resize(needed);
        }
        QStringEncoder encoder(QStringEncoder::Utf8);
        char* end = encoder.appendToBuffer(textBuffer.data(), text);
        *end = '\0';
        return textBuffer.constData();
    }

    void useRow(int sheet, int row) { used[sheet].first = std::max(used[sheet].first, row); }

    void useCell(int sheet, int row, int column)
    {
        useRow(sheet, row);
        used[sheet].second = std::max(used[sheet].second, column);
    }

    // The gate for sheet numbers. The -1 of a refused sheet may be passed on unchecked: it marks
    // the workbook as failed, and the null returned here makes the caller skip its write.
    lxw_worksheet* at(int sheet)
    {
        if (sheet < 0 || sheet >= sheets.size()) {
            failed = true;
            return nullptr;
        }
        return sheets.at(sheet);
    }

    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR) {
            failed = true;
        }
    }

    // Returns the one format made for this style, creating it on first use. Sharing formats keeps
    // thousands of equal cells from adding thousands of formats to the workbook.
    lxw_format* format(const XlsxCellStyle& style)
    {
        const StyleKey key = keyOf(style);
        if (const auto known = formats.find(key); known != formats.end()) {
            return known->second;
        }
        lxw_format* made = workbook_add_format(workbook);
        if (!made) {
            failed = true;
            return nullptr;
        }
        if (style.bold) {
            format_set_bold(made);
        }
        format_set_align(made, LXW_ALIGN_CENTER);
        format_set_align(made, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(made);
        if (style.bordered) {
            format_set_border(made, LXW_BORDER_THIN);
        }
        if (style.fillRgb) {
            format_set_pattern(made, LXW_PATTERN_SOLID);
            format_set_bg_color(made, *style.fillRgb);
        }
        switch (style.numberFormat) {
        case XlsxNumberFormat::General:
            break;
        case XlsxNumberFormat::Percent:
            format_set_num_format_index(made, kPercentFormatIndex);
            break;
        case XlsxNumberFormat::Date:
            format_set_num_format(made, kDateFormat);
            break;
        }
        formats.emplace(key, made);
        return made;
    }
};

XlsxWorkbookWriter::XlsxWorkbookWriter()
    : _state(std::make_unique<State>())
{
    State& s = *_state;
    if (!s.folder.isValid()) {
        s.failed = true;
        return;
    }
    s.path = s.folder.filePath(QStringLiteral("book.xlsx"));
    s.tmpdir = QFile::encodeName(s.folder.path());
    // Zeroed first, so the options not set here keep the library's defaults.
    lxw_workbook_options options{};
    options.tmpdir = s.tmpdir.data();
    s.workbook = workbook_new_opt(QFile::encodeName(s.path).constData(), &options);
    if (!s.workbook) {
        s.failed = true;
    }
}

XlsxWorkbookWriter::~XlsxWorkbookWriter()
{
    // A workbook that was never closed still holds its memory; closing writes a file that the
    // temporary folder then removes.
    if (_state->workbook) {
        workbook_close(_state->workbook);
    }
}

int XlsxWorkbookWriter::sheet(const QString& name)
{
    State& s = *_state;
    const QString key = name.toLower();
    // "Data" and "DATA" give the same sheet, which keeps the name first used.
    if (const auto known = s.sheetByName.constFind(key); known != s.sheetByName.cend()) {
        return *known;
    }
    // No workbook means that creating it failed or finish() has run; names already known are still
    // answered above.
    if (!s.workbook) {
        return -1;
    }
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet* made = workbook_add_worksheet(s.workbook, utf8.constData());
    if (!made) {
        s.failed = true;
        return -1;
    }
    s.sheets.append(made);
    // -1 marks a sheet without used rows or columns, so that max() accepts row 0 as the first.
    s.used.append({-1, -1});
    s.sheetByName.insert(key, int(s.sheets.size() - 1));
    return int(s.sheets.size() - 1);
}

void XlsxWorkbookWriter::writeText(int sheet, int row, int column, const QString& text, const XlsxCellStyle& style)
{
    State& s = *_state;
    if (lxw_worksheet* ws = s.at(sheet)) {
        s.useCell(sheet, row, column);
        // The limit counts UTF-16 units. If a longer text has a high surrogate at index 32766, the
        // cut moves from 32767 to 32766 units and the whole pair is dropped.
        qsizetype length = std::min(text.size(), kMaxTextLength);
        // Never half a surrogate pair.
        if (length < text.size() && text.at(length - 1).isHighSurrogate()) {
            --length;
        }
        s.check(worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(column), s.utf8(QStringView(text).first(length)),
                                       s.format(style)));
    }
}

void XlsxWorkbookWriter::writeNumber(int sheet, int row, int column, double value, const XlsxCellStyle& style)
{
    State& s = *_state;
    if (lxw_worksheet* ws = s.at(sheet)) {
        s.useCell(sheet, row, column);
        s.check(worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(column), value, s.format(style)));
    }
}

void XlsxWorkbookWriter::writeDate(int sheet, int row, int column, int year, int month, int day,
                                   const XlsxCellStyle& style)
{
    State& s = *_state;
    if (lxw_worksheet* ws = s.at(sheet)) {
        s.useCell(sheet, row, column);
        lxw_datetime date{year, month, day, 0, 0, 0.0};
        // The cell holds a serial day number, so the style must carry the Date format: 2024/01/01
        // would otherwise show as 45292.
        s.check(worksheet_write_datetime(ws, lxw_row_t(row), lxw_col_t(column), &date, s.format(style)));
    }
}

void XlsxWorkbookWriter::setRowHeight(int sheet, int row, double height)
{
    State& s = *_state;
    if (lxw_worksheet* ws = s.at(sheet)) {
        // Only the row counts as used: a height on row 4 of an empty sheet makes usedRange() give
        // (4, 0).
        s.useRow(sheet, row);
        s.check(worksheet_set_row(ws, lxw_row_t(row), height, nullptr));
    }
}

void XlsxWorkbookWriter::setColumnWidth(int sheet, int column, double width)
{
    State& s = *_state;
    if (lxw_worksheet* ws = s.at(sheet)) {
        s.check(worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr));
    }
}

void XlsxWorkbookWriter::freezeRows(int sheet, int rows)
{
    State& s = *_state;
    if (lxw_worksheet* ws = s.at(sheet)) {
        // With rows = 1, row 0 stays in view and A2 is selected. Neither call returns an error to
        // check.
        worksheet_freeze_panes(ws, lxw_row_t(rows), 0);
        worksheet_set_selection(ws, lxw_row_t(rows), 0, lxw_row_t(rows), 0);
    }
}

void XlsxWorkbookWriter::autoFilter(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    State& s = *_state;
    if (lxw_worksheet* ws = s.at(sheet)) {
        s.check(worksheet_autofilter(ws, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                     lxw_col_t(lastColumn)));
    }
}

std::pair<int, int> XlsxWorkbookWriter::usedRange(int sheet) const
{
    if (sheet < 0 || sheet >= _state->used.size()) {
        return {0, 0};
    }
    const auto [row, column] = _state->used.at(sheet);
    // Turns the -1 of an unused sheet into 0.
    return {std::max(row, 0), std::max(column, 0)};
}

std::optional<QByteArray> XlsxWorkbookWriter::finish()
{
    State& s = *_state;
    if (!s.workbook) {
        return std::nullopt;
    }
    // Taken out of the state before closing, so the destructor can't close it again and a second
    // finish() gives no bytes.
    lxw_workbook* workbook = std::exchange(s.workbook, nullptr);
    const lxw_error closed = workbook_close(workbook);
    // The workbook is closed even after an earlier failure, because closing also frees its memory.
    if (s.failed || closed != LXW_NO_ERROR) {
        return std::nullopt;
    }
    QFile file(s.path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}
