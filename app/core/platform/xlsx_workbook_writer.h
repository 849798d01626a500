#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// The number formats the workbooks use.
enum class XlsxNumberFormat {
    General, // built-in 0
    Percent, // built-in 10, "0.00%"
    Date,    // custom "yyyy/mm/dd"
};

// A cell style: always centred both ways and wrapped.
struct XlsxCellStyle {
    bool bold = false;
    bool bordered = true;                 // a thin line on all four sides
    std::optional<std::uint32_t> fillRgb; // solid background, 0xRRGGBB
    XlsxNumberFormat numberFormat = XlsxNumberFormat::General;

    bool operator==(const XlsxCellStyle&) const = default;
};

// One workbook built in a temporary folder and read back as bytes. Sheets are made by name on
// first use, formats once per style. The first failure of the writer is kept and makes
// finish() give no bytes, so callers write on without checking every call.
class XlsxWorkbookWriter {
public:
    XlsxWorkbookWriter();
    ~XlsxWorkbookWriter();
    XlsxWorkbookWriter(const XlsxWorkbookWriter&) = delete;
    XlsxWorkbookWriter& operator=(const XlsxWorkbookWriter&) = delete;

    // The sheet of that name, created when missing; -1 when the writer refuses the name.
    int sheet(const QString& name);

    // Texts beyond the 32,767 characters a cell holds are cut there.
    void writeText(int sheet, int row, int column, const QString& text, const XlsxCellStyle& style);
    void writeNumber(int sheet, int row, int column, double value, const XlsxCellStyle& style);
    void writeDate(int sheet, int row, int column, int year, int month, int day, const XlsxCellStyle& style);
    void setRowHeight(int sheet, int row, double height);
    void setColumnWidth(int sheet, int column, double width);
    // Rows above `rows` stay in view, with the first cell below them selected.
    void freezeRows(int sheet, int rows);
    void autoFilter(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn);

    // The last row and column that hold a cell ((0, 0) for none), as the sheet's dimension
    // states them; a row with a height counts as used.
    std::pair<int, int> usedRange(int sheet) const;

    static constexpr qsizetype kMaxTextLength = 32767;

    // The package; none when any step failed.
    std::optional<QByteArray> finish();

private:
    struct State;
    std::unique_ptr<State> _state;
};
