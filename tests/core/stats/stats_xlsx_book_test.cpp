/*
 * Builds statistics workbooks in memory, unpacks the resulting ZIP package and checks the sheet
 * XML, styles, widths and cell values. Small builders in the anonymous namespace supply the input,
 * and ReadWorkbook::of turns the written bytes back into cells keyed by address such as "A1". The
 * tests for one plain table, two tables side by side and several sheets compare against that
 * reading. The last test instead saves both layouts to disk and has Python's openpyxl open them,
 * so the package is also judged by a reader that shares no code with the writer.
 */
#include "core/stats/stats_xlsx_book.h"
#include "support/artifacts.h"
#include "support/stats_workbook_reading.h"
#include "support/test_registry.h"
#include "support/xlsx_reading.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <cmath>

namespace {

// Column and row count from 0 while the sheet counts rows from 1, so address(3, 0) gives "D1". One
// letter is all it builds, which limits column to 0 through 25.
QString address(int column, int row)
{
    return QString(QChar(u'A' + column)) + QString::number(row + 1);
}

// Each cell's text is the prefix plus its 0-based column, which lets a test tell from the text
// alone where a cell came from. The items are wrapped as StatsXlsxValue, the type that the plain
// table takes.
StatsXlsxValueRow textRow(int cells, const QString& prefix)
{
    StatsXlsxValueRow row;
    for (int k = 0; k < cells; ++k) {
        row.emplace_back(StatsXlsxCell(StatsXlsxText{prefix + QString::number(k)}));
    }
    return row;
}

// Same numbering as textRow, but it holds bare cells, because the side blocks take
// StatsXlsxCellRow and have no plain values.
StatsXlsxCellRow cellRow(int cells, const QString& prefix)
{
    StatsXlsxCellRow row;
    for (int k = 0; k < cells; ++k) {
        row.push_back(StatsXlsxText{prefix + QString::number(k)});
    }
    return row;
}

// The writer stores widths as spreadsheet programs do: whole pixels of 7-pixel digits with 5
// pixels of padding, in 256ths (22 is stored as 22.7109375).
QString padded(double width)
{
    // For 22: 22 × 7 = 154 pixels, plus 5 is 159; 159 / 7 × 256 is 5814.86, cut to 5814, and 5814
    // / 256 = 22.7109375. Adding 0.5 before floor rounds to the nearest pixel, while the second
    // floor cuts down to whole 256ths. Twelve significant digits are enough to print that fraction
    // in full.
    const double pixels = std::floor(width * 7 + 0.5) + 5;
    return QString::number(std::floor(pixels / 7 * 256) / 256, 'g', 12);
}

// Row i and column k hold "r<i>c<k>", so the last cell, r9c5, belongs in F11: column 5 is F, and
// row 9 comes below the header in row 1.
QByteArray tenRowsOfSix()
{
    std::vector<StatsXlsxValueRow> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(textRow(6, QStringLiteral("r%1c").arg(i)));
    }
    return buildStatsXlsx({"a", "b", "c", "d", "e", "f"}, std::move(rows), QStringLiteral("Plain")).value();
}

// The blocks differ on purpose. The left one has three rows and a total, the right one has five
// rows and no total, so the layout has to follow the longer side. The extra block has a single row
// and goes below both.
QByteArray sideBySide()
{
    StatsXlsxSideBlock left{QStringLiteral("車床"), {"日期", "機台", "時間"}, {}, std::nullopt};
    for (int i = 0; i < 3; ++i) {
        left.rows.push_back(cellRow(3, QStringLiteral("L%1-").arg(i)));
    }
    left.totalRow = StatsXlsxCellRow{StatsXlsxText{"合計"}, StatsXlsxText{""}, StatsXlsxDuration{7200}};
    StatsXlsxSideBlock right{QStringLiteral("銑床"), {"日期", "機台", "時間"}, {}, std::nullopt};
    for (int i = 0; i < 5; ++i) {
        // The fifth row gets one cell instead of three, which leaves F7 and G7 for the writer to
        // fill.
        right.rows.push_back(cellRow(i == 4 ? 1 : 3, QStringLiteral("R%1-").arg(i)));
    }
    StatsXlsxSideBlock extra{QStringLiteral("其他"), {"日期", "機台", "時間"}, {cellRow(3, "X-")}, std::nullopt};
    return buildStatsXlsxSideBySide(left, right, QStringLiteral("Side"), extra).value();
}

} // namespace

// Workbooks as written, read back through the ZIP codec and an XML reader.
class StatsXlsxBookTest : public QObject {
    Q_OBJECT
private slots:
    void plainSheetHasItsFilterPaneAndStyles()
    {
        const QByteArray bytes = tenRowsOfSix();
        const ReadWorkbook book = ReadWorkbook::of(bytes);
        QCOMPARE(book.sheetNames, QStringList{"Plain"});
        // Six columns and one header plus ten rows give A1:F11. Matching the closing sheetData tag
        // as well pins the position, since the worksheet format prescribes the order of its
        // elements.
        QVERIFY(book.sheetXml.contains(R"(</sheetData><autoFilter ref="A1:F11"/>)"));
        const QList<QXmlStreamAttributes> panes = elements(book.sheetXml, "pane");
        // QCOMPARE leaves the test on a mismatch, so panes[0] is read only when there is exactly
        // one pane.
        QCOMPARE(panes.size(), 1);
        QCOMPARE(valueOf(panes[0], "ySplit"), QStringLiteral("1"));
        // With one row frozen, the scrolling part starts at row 2, and the selection checked below
        // has to sit in that same cell.
        QCOMPARE(valueOf(panes[0], "topLeftCell"), QStringLiteral("A2"));
        QCOMPARE(valueOf(panes[0], "state"), QStringLiteral("frozen"));
        const QList<QXmlStreamAttributes> selections = elements(book.sheetXml, "selection");
        QCOMPARE(selections.size(), 1);
        QCOMPARE(valueOf(selections[0], "activeCell"), QStringLiteral("A2"));
        QCOMPARE(valueOf(selections[0], "sqref"), QStringLiteral("A2"));
        for (const ZipEntry& entry : book.entries) {
            QVERIFY2(entry.deflated, qPrintable(entry.name));
        }
        // Header: bold on the header fill; body: bordered, no fill; every cell centred and wrapped.
        QVERIFY(book.cells["A1"].bold);
        // Fills are read back as eight hex digits with the alpha first, hence FF in front of the
        // colour D9E2F3.
        QCOMPARE(book.cells["A1"].fill, QStringLiteral("FFD9E2F3"));
        QCOMPARE(book.value("F11"), QStringLiteral("r9c5"));
        QVERIFY(book.cells["F11"].bordered);
        QVERIFY(!book.cells["F11"].bold);
        QCOMPARE(book.cells["F11"].fill, QString());
        const QByteArray styles = part(book.entries, QStringLiteral("xl/styles.xml"));
        for (const QXmlStreamAttributes& alignment : elements(styles, "alignment")) {
            QCOMPARE(valueOf(alignment, "horizontal"), QStringLiteral("center"));
            QCOMPARE(valueOf(alignment, "vertical"), QStringLiteral("center"));
            QCOMPARE(valueOf(alignment, "wrapText"), QStringLiteral("1"));
        }
        // Heights are keyed by the sheet's own row number: 1 is the header and 11 the last body
        // row.
        QCOMPARE(book.rowHeights.value(1), QStringLiteral("38"));
        QCOMPARE(book.rowHeights.value(11), QStringLiteral("36"));
    }

    void widths()
    {
        // One column for each width rule: a minimum taken from the header, the upper cap, an empty
        // column, and a width that comes from the content alone.
        std::vector<StatsXlsxValueRow> rows{
            {StatsXlsxCell(StatsXlsxText{QString(12, 'D')}), StatsXlsxCell(StatsXlsxText{QString(60, 'r')}),
             StatsXlsxPlainValue(std::monostate{}), StatsXlsxCell(StatsXlsxNumber{123456789012345})},
        };
        const ReadWorkbook book = ReadWorkbook::of(
            buildStatsXlsx({"圖號", "不良原因", "", "x"}, std::move(rows), QStringLiteral("W")).value());
        QCOMPARE(padded(22), QStringLiteral("22.7109375"));
        QCOMPARE(book.widths.value(1), padded(22)); // 12 × 1.15 + 2 = 15.8, raised to the drawing width
        // 60 × 1.15 + 2 = 71 would exceed the cap of 48.
        QCOMPARE(book.widths.value(2), padded(48)); // 60 characters capped
        // 3 × 1.15 + 2 = 5.45, which is raised to the general minimum of 10.
        QCOMPARE(book.widths.value(3), padded(10)); // an empty header counts 3
        // The 15 digits give 19.25, which lies between the minimum and the cap and is therefore
        // kept; padding then stores it as 20.
        QCOMPARE(book.widths.value(4), padded(15 * 1.15 + 2));
    }

    void rowsLongerOrShorterThanTheHeaders()
    {
        // Two headers meet a row of three cells and a row of one. The surplus cell must be written
        // rather than dropped, and the filter range must widen to column C to cover it.
        std::vector<StatsXlsxValueRow> rows{textRow(3, "long"), textRow(1, "short")};
        const ReadWorkbook book =
            ReadWorkbook::of(buildStatsXlsx({"a", "b"}, std::move(rows), QStringLiteral("S")).value());
        QCOMPARE(book.value("C2"), QStringLiteral("long2"));
        QVERIFY(book.has("A3"));
        QVERIFY(!book.has("B3")); // no bordered empty cell
        QVERIFY(book.sheetXml.contains(R"(<autoFilter ref="A1:C3"/>)"));
    }

    void typedCellsInThePackage()
    {
        // One row with a column for each kind of typed cell, so each assertion below reads a
        // different letter of row 2.
        std::vector<StatsXlsxValueRow> rows{{
            StatsXlsxCell(statsExcelDateCell(QStringLiteral("2024-03-05 14:22"))),
            StatsXlsxCell(StatsXlsxPercent{87.5, true}),
            StatsXlsxCell(StatsXlsxPercent{std::nullopt, true}),
            StatsXlsxCell(StatsXlsxDuration{3661}),
            StatsXlsxCell(StatsXlsxText{QString(40000, QChar(u'因'))}),
            StatsXlsxCell(StatsXlsxNumber{-42}),
        }};
        const ReadWorkbook book =
            ReadWorkbook::of(buildStatsXlsx({"d", "p", "n", "t", "r", "i"}, std::move(rows), "T").value());
        QCOMPARE(book.cells["A2"].numberFormat, QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(book.value("A2"), QStringLiteral("45356")); // 2024-03-05 as a spreadsheet day
        // The percentage is stored as a fraction, 87.5 / 100 = 0.875, and the number format turns
        // it back into a percentage on display. Storing 87.5 under this format would show
        // 8750.00%.
        QCOMPARE(book.cells["B2"].numberFormat, QStringLiteral("0.00%"));
        QCOMPARE(book.value("B2"), QStringLiteral("0.875"));
        QCOMPARE(book.cells["B2"].fill, QStringLiteral("FF2E7D32"));
        // A percentage without a value becomes a dash. That is text, so it must not carry the
        // percent format.
        QCOMPARE(book.value("C2"), QStringLiteral("—"));
        QCOMPARE(book.cells["C2"].numberFormat, QStringLiteral("General"));
        QCOMPARE(book.value("D2"), QStringLiteral("01:01:01"));
        // 32767 characters is the most a spreadsheet cell can hold, so the text of 40000 is cut to
        // that length.
        QCOMPARE(book.value("E2").size(), 32767);
        QCOMPARE(book.value("F2"), QStringLiteral("-42"));
    }

    void sideBySideLayout()
    {
        const ReadWorkbook book = ReadWorkbook::of(sideBySide());
        QCOMPARE(book.sheetNames, QStringList{"Side"});
        // Titles across each block, headers below; the gap column D is empty and borderless
        // from row 1 to row 7 (n = 5 data rows).
        QCOMPARE(book.value("A1"), QStringLiteral("車床"));
        QCOMPARE(book.cells["C1"].fill, QStringLiteral("FFBDD7EE"));
        QCOMPARE(book.value("E1"), QStringLiteral("銑床"));
        QCOMPARE(book.value("G2"), QStringLiteral("時間"));
        // Zero-based rows 0 to 6 are sheet rows 1 to 7: title, headers and five data rows. The
        // cell must really exist and not merely read as empty, which is why has() comes first.
        for (int row = 0; row < 7; ++row) {
            QVERIFY2(book.has(address(3, row)), qPrintable(address(3, row)));
            QVERIFY(!book.cells[address(3, row)].bordered);
            QCOMPARE(book.value(address(3, row)), QString());
        }
        QVERIFY(!book.has("D8"));
        // The left total row is bold on the header fill.
        QCOMPARE(book.value("A6"), QStringLiteral("合計"));
        // The left block has three data rows in rows 3 to 5, so its total falls in row 6, directly
        // below them and not level with the end of the longer right block.
        QVERIFY(book.cells["C6"].bold);
        QCOMPARE(book.cells["C6"].fill, QStringLiteral("FFD9E2F3"));
        QCOMPARE(book.value("C6"), QStringLiteral("02:00:00"));
        // A short right row is filled with bordered empty cells.
        QVERIFY(book.cells["G7"].bordered);
        // The extra block: title in row 10, headers in 11, data from 12.
        QCOMPARE(book.value("A10"), QStringLiteral("其他"));
        QCOMPARE(book.value("A11"), QStringLiteral("日期"));
        QCOMPARE(book.value("C12"), QStringLiteral("X-2"));
        QCOMPARE(book.rowHeights.value(10), QStringLiteral("38"));
        QCOMPARE(book.rowHeights.value(12), QStringLiteral("36"));
        // Column 4 is the gap column D. Its width of 3 lies below the minimum of 10 that ordinary
        // columns get.
        QCOMPARE(book.widths.value(4), padded(3));
        // The filter starts at the header row 2, not at the titles, and runs down to row 12, the
        // last row of the extra block.
        QVERIFY(book.sheetXml.contains(R"(</sheetData><autoFilter ref="A2:G12"/>)"));
        const QList<QXmlStreamAttributes> panes = elements(book.sheetXml, "pane");
        QCOMPARE(panes.size(), 1);
        // Title and header rows both stay frozen, so scrolling starts at row 3, one row lower than
        // in the plain sheet.
        QCOMPARE(valueOf(panes[0], "topLeftCell"), QStringLiteral("A3"));
        QCOMPARE(valueOf(elements(book.sheetXml, "selection").value(0), "activeCell"), QStringLiteral("A3"));
        for (const ZipEntry& entry : book.entries) {
            QVERIFY2(entry.deflated, qPrintable(entry.name));
        }
    }

    void emptyExtraBlockIsLeftOut()
    {
        // In the full layout the main blocks end in row 7 and the extra title stands in row 10.
        // With no data rows the blocks end in row 2, so a title written by the same step would
        // appear in A5. One column on each side of the gap makes the filter A2:C2.
        const StatsXlsxSideBlock block{QStringLiteral("t"), {"a"}, {}, std::nullopt};
        const ReadWorkbook book = ReadWorkbook::of(buildStatsXlsxSideBySide(block, block, "E", block).value());
        QVERIFY(!book.has("A5"));
        QVERIFY(book.sheetXml.contains(R"(<autoFilter ref="A2:C2"/>)"));
    }

    void nothingWithoutSheets() { QVERIFY(!buildStatsXlsxSheets({})); }

    void severalSheetsAndRefusedNames()
    {
        // The first name loses its slash and the second is cut to 31 characters. The third becomes
        // "ng_不良", which differs from the first only in case. Sheet names are compared without
        // regard to case, so it counts as the same sheet: two names remain, and A1 holds "c" in
        // place of "a".
        const ReadWorkbook book = ReadWorkbook::of(buildStatsXlsxSheets({
                                                                            {QStringLiteral("NG/不良"), {"a"}, {}},
                                                                            {QString(40, 'x'), {"b"}, {}},
                                                                            {QStringLiteral("ng/不良"), {"c"}, {}},
                                                                        })
                                                       .value());
        QCOMPARE(book.sheetNames, (QStringList{"NG_不良", QString(31, 'x')}));
        QCOMPARE(book.value("A1"), QStringLiteral("c")); // the third description wrote into the first sheet
    }

    // A spreadsheet reader of its own opens both layouts.
    void openpyxlLoadsThem()
    {
        const QString python = pythonWith(QStringLiteral("openpyxl"));
        // QSKIP leaves the test at once and reports it as skipped, so a machine without openpyxl
        // does not count as a failure.
        if (python.isEmpty()) {
            QSKIP("python3 with openpyxl is not installed (scripts/setup installs it)");
        }
        std::vector<StatsXlsxValueRow> rows{{StatsXlsxCell(StatsXlsxDate{"2024-03-05"}),
                                             StatsXlsxCell(StatsXlsxPercent{87.5, true}),
                                             StatsXlsxCell(StatsXlsxText{QString(12, 'D')})}};
        const QString plainPath = artifactPath(QStringLiteral("stats_plain.xlsx"));
        const QString sidePath = artifactPath(QStringLiteral("stats_side_by_side.xlsx"));
        for (const auto& [path, bytes] :
             {std::pair{plainPath, buildStatsXlsx({"d", "p", "圖號"}, rows, QStringLiteral("NG/不良")).value()},
              std::pair{sidePath, sideBySide()}}) {
            // The file is local to the loop body, so its destructor flushes and closes it before
            // Python opens the path. Keeping it open past the loop could leave bytes unwritten.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QProcess reader;
        reader.start(python,
                     {"-c", R"(
import sys, openpyxl
for path in sys.argv[1:]:
    sheet = openpyxl.load_workbook(path).worksheets[0]
    print(sheet.title, sheet.freeze_panes, sheet.auto_filter.ref)
    print(sheet["A2"].number_format, sheet["B2"].number_format, sheet["B2"].fill.fgColor.rgb,
          sheet.column_dimensions["C"].width)
)",
                      plainPath, sidePath});
        // Exit code and output are complete only once the process has ended, so the wait must come
        // before both.
        QVERIFY(reader.waitForFinished(scaledWaitMs(60000)));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("NG_不良 A2 A1:C2"));
        // The width is that of column C, where the header 圖號 raises twelve characters to 22,
        // stored as 22.7109375.
        QCOMPARE(lines.value(1), QStringLiteral("yyyy/mm/dd 0.00% FF2E7D32 22.7109375"));
        QCOMPARE(lines.value(2), QStringLiteral("Side A3 A2:G12"));
        // A2 and B2 are header cells in this layout and so have no special number format. The rest
        // of the line, fill and width, is left unchecked.
        QVERIFY2(lines.value(3).startsWith(QStringLiteral("General General")), qPrintable(lines.value(3)));
    }
};

// The class with Q_OBJECT is defined in this source file rather than in a header, so the generated
// .moc file has to be included after it.
TOVRA_TEST(StatsXlsxBookTest)
#include "stats_xlsx_book_test.moc"
