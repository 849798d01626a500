/*
 * Builds two xlsx workbooks with libxlsxwriter, one of machine records and one of NG items, and
 * reports how long each takes. bareStats fetches the rows once, outside the timing, and medianMs
 * runs each builder repeatedly. A builder opens a TemporaryWorkbook, makes the Formats in it,
 * writes the cells while tracking the longest text of each column, and sets the column widths
 * after the rows that determine them. It ends by closing the workbook and returning the file's
 * bytes, where an empty array means failure.
 */
#include "bare_stats.h"

#include "bench_probe.h"
#include "stats_bench_data.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kHeaderHeight = 38;
constexpr double kDataHeight = 36;
constexpr int kRepeats = 5;

// The formats a statistics workbook uses, made once per workbook.
struct Formats {
    // The formats belong to the workbook and are freed when it is closed, so none of these
    // pointers may be used after closeAndRead().
    lxw_format* title = nullptr;
    lxw_format* header = nullptr;
    lxw_format* body = nullptr;
    lxw_format* date = nullptr;
    lxw_format* percent = nullptr;
    lxw_format* totalPercent = nullptr;
    lxw_format* gap = nullptr;

    explicit Formats(lxw_workbook* book)
    {
        // A fill of 0 means no fill, so solid black cannot be asked for here.
        const auto make = [book](bool bold, bool bordered, lxw_color_t fill) {
            lxw_format* f = workbook_add_format(book);
            if (bold) {
                format_set_bold(f);
            }
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            format_set_text_wrap(f);
            if (bordered) {
                format_set_border(f, LXW_BORDER_THIN);
            }
            if (fill) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, fill);
            }
            return f;
        };
        title = make(true, true, 0xD9E1F2);
        header = make(true, true, 0xFCE4D6);
        body = make(false, true, 0);
        date = make(false, true, 0);
        format_set_num_format(date, "yyyy/mm/dd");
        percent = make(false, true, 0);
        // Index 10 is the built-in xlsx format 0.00%, so a cell value of 0.75 shows as 75.00%.
        format_set_num_format_index(percent, 10);
        totalPercent = make(true, true, 0xFCE4D6);
        format_set_num_format_index(totalPercent, 10);
        gap = make(false, false, 0);
    }
};

// Hours do not wrap at a day: 90061 seconds give "25:01:01". Two digits are a minimum, so 100
// hours and more take three.
std::string duration(long long seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return text;
}

// Counts code points by skipping the UTF-8 continuation bytes (10xxxxxx): a word of four Chinese
// characters takes 12 bytes and counts 4. A wide character counts the same as a Latin letter.
int displayLength(const std::string& utf8)
{
    return int(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Expects the year, month and day at offsets 0, 5 and 8, as in "2024-03-07"; the separators are
// not looked at. Text that is too short or has no digits there makes substr or stoi throw. The
// cell holds a real date, shown as `format` says.
void writeDate(lxw_worksheet* sheet, int row, int column, const std::string& text, lxw_format* format)
{
    lxw_datetime date{
        std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2)), 0, 0, 0.0};
    worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &date, format);
}

// A workbook in a folder of its own, closed and read back as the client hands over bytes.
struct TemporaryWorkbook {
    // Has to be declared first: the initialisers of path and tmpdir below use it. Its destructor
    // removes the folder with the workbook file.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("book.xlsx"));
    QByteArray tmpdir = QFile::encodeName(folder.path());
    lxw_workbook* book = nullptr;

    TemporaryWorkbook()
    {
        lxw_workbook_options options{};
        // The option is a bare char pointer, so the bytes live in a member and not in a temporary.
        // The library's own scratch files then go into the same folder.
        options.tmpdir = tmpdir.data();
        book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }

    // Call it once, after the last cell is written. The file is complete only after
    // workbook_close, which also releases the workbook; `book` is set to null in the same step so
    // that no stale pointer remains. A failed close or open returns an empty array.
    QByteArray closeAndRead()
    {
        if (workbook_close(std::exchange(book, nullptr)) != LXW_NO_ERROR) {
            return {};
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

const std::array<std::string, 8> kMachineHeaders{"完成日期",     "機台名稱", "架機次數", "架機時間",
                                                 "正式生產時間", "故障停機", "閒置等待", "稼動率"};

// One department block: title and header rows, the records, the total row; keeps the widest
// cell of each column in `widths`.
void writeMachineBlock(lxw_worksheet* sheet, const Formats& f, int column, int titleRow, const char* title,
                       const std::vector<const bench::StatsMachineRecord*>& records, std::array<int, 8>& widths)
{
    // The title stands in the first cell only; the other seven get empty text in the same format,
    // which carries the fill and border across the block.
    worksheet_write_string(sheet, lxw_row_t(titleRow), lxw_col_t(column), title, f.title);
    for (int j = 1; j < 8; ++j) {
        worksheet_write_string(sheet, lxw_row_t(titleRow), lxw_col_t(column + j), "", f.title);
    }
    for (int j = 0; j < 8; ++j) {
        worksheet_write_string(sheet, lxw_row_t(titleRow + 1), lxw_col_t(column + j), kMachineHeaders[j].c_str(),
                               f.header);
        widths[j] = std::max(widths[j], displayLength(kMachineHeaders[j]));
    }
    // The records start two rows below the title and the total follows the last one: with titleRow
    // 0 and 3 records, they fill rows 2 to 4 and the total is row 5. Without records the total
    // comes directly under the headers.
    int row = titleRow + 2;
    long long count = 0;
    long long setup = 0;
    long long production = 0;
    long long fault = 0;
    long long idle = 0;
    for (const bench::StatsMachineRecord* r : records) {
        writeDate(sheet, row, column, r->date, f.date);
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column + 1), r->name.c_str(), f.body);
        worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column + 2), double(r->setupCount), f.body);
        // The order has to match headers 3 to 6 and the order of `totals` below.
        const std::array<long long, 4> times{r->setupSeconds, r->productionSeconds, r->faultSeconds, r->idleSeconds};
        for (int k = 0; k < 4; ++k) {
            const std::string text = duration(times[std::size_t(k)]);
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column + 3 + k), text.c_str(), f.body);
            widths[std::size_t(3 + k)] = std::max(widths[std::size_t(3 + k)], displayLength(text));
        }
        // The record holds a percentage and the percent format multiplies by 100, so 85 is written
        // as 0.85.
        worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column + 7), r->utilization / 100.0, f.percent);
        // A date shown as yyyy/mm/dd is 10 characters long.
        widths[0] = std::max(widths[0], 10);
        widths[1] = std::max(widths[1], displayLength(r->name));
        widths[2] = std::max(widths[2], displayLength(std::to_string(r->setupCount)));
        worksheet_set_row(sheet, lxw_row_t(row), kDataHeight, nullptr);
        count += r->setupCount;
        setup += r->setupSeconds;
        production += r->productionSeconds;
        fault += r->faultSeconds;
        idle += r->idleSeconds;
        ++row;
    }
    worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), "合計", f.header);
    worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column + 1), "", f.header);
    worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column + 2), double(count), f.header);
    const std::array<long long, 4> totals{setup, production, fault, idle};
    for (int k = 0; k < 4; ++k) {
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column + 3 + k),
                               duration(totals[std::size_t(k)]).c_str(), f.header);
    }
    // Setup time is left out of the divisor. The total is computed from the summed seconds, not
    // averaged over the records: 6 h of production, 1 h of fault and 1 h idle give 6 / 8 = 75%.
    // With no time at all it is 0, which avoids a division by zero.
    const long long available = production + fault + idle;
    worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column + 7),
                           available > 0 ? double(production) / double(available) : 0, f.totalPercent);
    worksheet_set_row(sheet, lxw_row_t(row), kDataHeight, nullptr);
    worksheet_set_row(sheet, lxw_row_t(titleRow), kHeaderHeight, nullptr);
    worksheet_set_row(sheet, lxw_row_t(titleRow + 1), kHeaderHeight, nullptr);
}

void setWidths(lxw_worksheet* sheet, int column, const std::array<int, 8>& widths, int count)
{
    for (int j = 0; j < count; ++j) {
        // 1.15 per character plus 2 of margin, kept between 10 and 48: 4 characters give 6.6 and
        // are raised to 10, 20 give 25, and anything over 40 stops at 48.
        const double width = std::clamp(widths[std::size_t(j)] * 1.15 + 2, 10.0, 48.0);
        worksheet_set_column(sheet, lxw_col_t(column + j), lxw_col_t(column + j), width, nullptr);
    }
}

// Puts lathe in columns 0 to 7 and mill in 9 to 16, with column 8 as the gap, and everything else
// in a third block below lathe.
QByteArray machineWorkbook(const std::vector<bench::StatsMachineRecord>& records)
{
    TemporaryWorkbook workbook;
    lxw_workbook* book = workbook.book;
    const Formats f(book);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "機台統計");
    // Pointers into `records`, so grouping copies no record and keeps the order within each
    // department.
    std::vector<const bench::StatsMachineRecord*> lathe;
    std::vector<const bench::StatsMachineRecord*> mill;
    std::vector<const bench::StatsMachineRecord*> other;
    for (const bench::StatsMachineRecord& r : records) {
        (r.dept == "lathe" ? lathe : r.dept == "mill" ? mill : other).push_back(&r);
    }
    std::array<int, 8> left{};
    std::array<int, 8> right{};
    std::array<int, 8> below{};
    // The longer of the two upper blocks plus its total row. With 3 lathe and 5 mill records n is
    // 6, and the gap column is formatted for rows 0 to 7: title, header, five records and the
    // total.
    const std::size_t n = std::max(lathe.size(), mill.size()) + 1;
    for (std::size_t i = 0; i < n + 2; ++i) {
        worksheet_write_string(sheet, lxw_row_t(i), 8, "", f.gap);
    }
    writeMachineBlock(sheet, f, 0, 0, "車床部", lathe, left);
    writeMachineBlock(sheet, f, 9, 0, "銑床部", mill, right);
    // Leaves two empty rows under the longer upper block: with n = 6 that block ends at row 7 and
    // this one starts at row 10.
    const int belowRow = int(n) + 4;
    writeMachineBlock(sheet, f, 0, belowRow, "其他", other, below);
    // The first and third blocks share columns 0 to 7, and a column has one width for the whole
    // sheet, so the wider need wins.
    for (std::size_t j = 0; j < 8; ++j) {
        left[j] = std::max(left[j], below[j]);
    }
    setWidths(sheet, 0, left, 8);
    worksheet_set_column(sheet, 8, 8, 3, nullptr);
    setWidths(sheet, 9, right, 8);
    worksheet_freeze_panes(sheet, 2, 0);
    worksheet_set_selection(sheet, 2, 0, 2, 0);
    // The last row is the third block's total: from belowRow 10 with 4 records, row 16. Column 16
    // is the last of the mill block.
    worksheet_autofilter(sheet, 1, 0, lxw_row_t(belowRow + 2 + int(other.size())), 16);
    return workbook.closeAndRead();
}

QByteArray ngWorkbook(const std::vector<bench::StatsNgItem>& items)
{
    static const std::array<std::string, 6> headers{"完成日期", "人員", "圖號", "管制編號", "NG 數量", "NG 原因"};
    // Lower limits per column, used in place of the general 10 of setWidths.
    static const std::array<int, 6> minimum{10, 10, 22, 18, 10, 28};
    TemporaryWorkbook workbook;
    lxw_workbook* book = workbook.book;
    const Formats f(book);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "NG_不良");
    std::array<int, 6> widths{};
    for (int j = 0; j < 6; ++j) {
        worksheet_write_string(sheet, 0, lxw_col_t(j), headers[std::size_t(j)].c_str(), f.header);
        widths[std::size_t(j)] = displayLength(headers[std::size_t(j)]);
    }
    worksheet_set_row(sheet, 0, kHeaderHeight, nullptr);
    int row = 1;
    for (const bench::StatsNgItem& item : items) {
        writeDate(sheet, row, 0, item.date, f.date);
        worksheet_write_string(sheet, lxw_row_t(row), 1, item.person.c_str(), f.body);
        worksheet_write_string(sheet, lxw_row_t(row), 2, item.drawingNo.c_str(), f.body);
        worksheet_write_string(sheet, lxw_row_t(row), 3, item.controlNo.c_str(), f.body);
        worksheet_write_number(sheet, lxw_row_t(row), 4, double(item.ngQty), f.body);
        worksheet_write_string(sheet, lxw_row_t(row), 5, item.reason.c_str(), f.body);
        worksheet_set_row(sheet, lxw_row_t(row), kDataHeight, nullptr);
        const std::array<int, 6> lengths{10,
                                         displayLength(item.person),
                                         displayLength(item.drawingNo),
                                         displayLength(item.controlNo),
                                         displayLength(std::to_string(item.ngQty)),
                                         displayLength(item.reason)};
        for (std::size_t j = 0; j < 6; ++j) {
            widths[j] = std::max(widths[j], lengths[j]);
        }
        ++row;
    }
    for (std::size_t j = 0; j < 6; ++j) {
        // An 8-character drawing number gives 11.2 and is raised to that column's minimum of 22.
        const double width = std::clamp(widths[j] * 1.15 + 2, double(minimum[j]), 48.0);
        worksheet_set_column(sheet, lxw_col_t(j), lxw_col_t(j), width, nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_selection(sheet, 1, 0, 1, 0);
    // `row` is one past the last record here. Without items it is still 1, and the filter covers
    // the header row alone.
    worksheet_autofilter(sheet, 0, 0, lxw_row_t(row - 1), 5);
    return workbook.closeAndRead();
}

// Times the whole of `make`, including closing the workbook and reading it back. One empty result
// ends the measurement with -1, which no real duration can be.
template <typename Make>
double medianMs(const Make& make)
{
    std::vector<double> runs;
    for (int i = 0; i < kRepeats; ++i) {
        const long long start = bench::monotonicNs();
        if (make().isEmpty()) {
            return -1;
        }
        runs.push_back(bench::msSince(start));
    }
    return bench::medianOf(runs);
}

} // namespace

// Reports either both figures or none: if one workbook fails, it returns 1 before anything is
// printed.
int bareStats()
{
    const std::vector<bench::StatsMachineRecord> records = bench::statsBenchMachineRecords();
    const std::vector<bench::StatsNgItem> items = bench::statsBenchNgItems();
    const double machine = medianMs([&] { return machineWorkbook(records); });
    const double ng = medianMs([&] { return ngWorkbook(items); });
    if (machine < 0 || ng < 0) {
        return 1;
    }
    bench::report("stats_machine_ms", machine);
    bench::report("stats_ng_ms", ng);
    return 0;
}
