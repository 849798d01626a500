/*
 * Checks the rules that turn a single typed value into what a worksheet stores, without building a
 * workbook. Most tests are table-driven: Qt Test calls the function ending in _data first, then
 * runs the test of the same name once for each row. The date tests follow two stages, where
 * statsExcelDateCell picks the kind of cell and _statsCellValue later parses it or falls back to
 * text. The remaining tests cover the helpers for text length, column width, sheet names and fill
 * colours.
 */
#include "core/stats/stats_xlsx_book.h"
#include "core/stats/stats_xlsx_cell_rule.h"
#include "core/stats/stats_xlsx_style.h"
#include "support/optional_text_metatype.h"
#include "support/test_registry.h"

#include <QTest>

using namespace stats;

#include <cmath>
#include <limits>

// Qt Test keeps table columns as meta types, so addColumn and QFETCH need this declaration for the
// variant. It must stand at global scope, ahead of their first use.
Q_DECLARE_METATYPE(StatsXlsxValue)

namespace {

// What a cell becomes, in one line: "text:…", "int:…", "dec:…" or "date:yyyy-MM-dd", then the
// number format and the fill.
QString described(const StatsXlsxWrite& write)
{
    // The prefix shows which alternative of the variant was chosen. Without it, the text "12" and
    // the integer 12 would look alike in a failed comparison.
    const QString value = std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) {
                return QStringLiteral("text:") + v;
            } else if constexpr (std::is_same_v<T, long long>) {
                return QStringLiteral("int:") + QString::number(v);
            } else if constexpr (std::is_same_v<T, double>) {
                // QString::number keeps six significant digits by default, so 79.9 / 100 prints as
                // 0.799 whatever the last binary digits are.
                return QStringLiteral("dec:") + QString::number(v);
            } else {
                // The remaining alternative is the date, printed in ISO form regardless of the
                // number format it will have in the sheet.
                return QStringLiteral("date:") + v.toString(Qt::ISODate);
            }
        },
        write.value);
    const char* format = write.style.numberFormat == XlsxNumberFormat::Percent ? "0.00%"
        : write.style.numberFormat == XlsxNumberFormat::Date                   ? "yyyy/mm/dd"
                                                                               : "General";
    // The style holds the colour without alpha, so D9E2F3 here corresponds to FFD9E2F3 in the
    // finished package.
    const QString fill = write.style.fillRgb ? QString::number(*write.style.fillRgb, 16).toUpper() : "none";
    return value + QLatin1Char(' ') + QLatin1String(format) + QLatin1Char(' ') + fill;
}

} // namespace

// The typed cells and how they are written.
class StatsXlsxCellTest : public QObject {
    Q_OBJECT
private slots:
    void cellRule_data()
    {
        QTest::addColumn<StatsXlsxValue>("cell");
        QTest::addColumn<bool>("totalRow");
        QTest::addColumn<QString>("written");
        // These two lambdas choose the alternative of StatsXlsxValue explicitly: a typed cell, or
        // a plain value that carries no kind of its own.
        const auto cell = [](StatsXlsxCell c) { return StatsXlsxValue(std::move(c)); };
        const auto plain = [](StatsXlsxPlainValue v) { return StatsXlsxValue(std::move(v)); };
        QTest::newRow("text") << cell(StatsXlsxText{"D-1"}) << false << "text:D-1 General none";
        QTest::newRow("number") << cell(StatsXlsxNumber{-7}) << false << "int:-7 General none";
        // A negative duration is raised to zero rather than written with a sign.
        QTest::newRow("duration -5") << cell(StatsXlsxDuration{-5}) << false << "text:00:00:00 General none";
        QTest::newRow("duration 3661") << cell(StatsXlsxDuration{3661}) << false << "text:01:01:01 General none";
        // 360000 / 3600 = 100. Hours run on past 24 instead of wrapping into days, and take as
        // many digits as they need.
        QTest::newRow("duration 360000") << cell(StatsXlsxDuration{360000}) << false << "text:100:00:00 General none";
        QTest::newRow("duration 9") << cell(StatsXlsxDuration{9}) << false << "text:00:00:09 General none";
        // 9223372036854775807 seconds are 2562047788015215 hours and 1807 seconds, that is 30
        // minutes and 7 seconds. The split must stay in 64-bit arithmetic without adding to the
        // value first, or it would overflow here.
        QTest::newRow("duration at the 64-bit limit") << cell(StatsXlsxDuration{std::numeric_limits<long long>::max()})
                                                      << false << "text:2562047788015215:30:07 General none";
        QTest::newRow("duration in a total row")
            << cell(StatsXlsxDuration{60}) << true << "text:00:01:00 General D9E2F3";
        QTest::newRow("percent without value")
            << cell(StatsXlsxPercent{std::nullopt, true}) << false << "text:— General none";
        // NaN counts as a missing value and gives the same dash as an absent one.
        QTest::newRow("percent not a number")
            << cell(StatsXlsxPercent{std::nan(""), false}) << false << "text:— General none";
        // These three rows show the colour steps: 87.5 is green, exactly 80 is still amber, and
        // 79.9 is red.
        QTest::newRow("87.5 with the fill") << cell(StatsXlsxPercent{87.5, true}) << false << "dec:0.875 0.00% 2E7D32";
        QTest::newRow("80 with the fill") << cell(StatsXlsxPercent{80, true}) << false << "dec:0.8 0.00% F9A825";
        QTest::newRow("79.9 with the fill") << cell(StatsXlsxPercent{79.9, true}) << false << "dec:0.799 0.00% C62828";
        QTest::newRow("87.5 in a total row") << cell(StatsXlsxPercent{87.5, false}) << true << "dec:0.875 0.00% D9E2F3";
        // The percentage's own fill replaces the total row's fill. The row before shows the
        // opposite case, where the flag is off and D9E2F3 stays.
        QTest::newRow("87.5 filled in a total row")
            << cell(StatsXlsxPercent{87.5, true}) << true << "dec:0.875 0.00% 2E7D32";
        QTest::newRow("date with a time") << cell(statsExcelDateCell(QStringLiteral("2024-03-05 14:22"))) << false
                                          << "date:2024-03-05 yyyy/mm/dd none";
        QTest::newRow("date in a total row")
            << cell(StatsXlsxDate{"2024-03-05"}) << true << "date:2024-03-05 yyyy/mm/dd D9E2F3";
        // The text survives unchanged when it cannot be read as a day, and the date format is
        // dropped with it.
        QTest::newRow("date that does not parse")
            << cell(statsExcelDateCell(QStringLiteral("2024/03/05"))) << false << "text:2024/03/05 General none";
        QTest::newRow("impossible day") << cell(StatsXlsxDate{"2024-02-30"}) << false << "text:2024-02-30 General none";
        // A real calendar day, yet it stays text because spreadsheet dates start in 1900.
        QTest::newRow("before spreadsheet dates")
            << cell(StatsXlsxDate{"1899-12-31"}) << false << "text:1899-12-31 General none";
        QTest::newRow("plain none") << plain(std::monostate{}) << false << "text: General none";
        QTest::newRow("plain integer") << plain(12LL) << false << "int:12 General none";
        QTest::newRow("plain decimal") << plain(1.5) << false << "dec:1.5 General none";
        // A worksheet number cannot be infinite, so the value is written as text.
        QTest::newRow("plain infinity") << plain(std::numeric_limits<double>::infinity()) << false
                                        << "text:inf General none";
        QTest::newRow("plain text") << plain(QStringLiteral("x")) << false << "text:x General none";
    }
    void cellRule()
    {
        QFETCH(StatsXlsxValue, cell);
        QFETCH(bool, totalRow);
        QFETCH(QString, written);
        // A total row uses the same style as the header, which is why a bold result must match
        // totalRow below. Adding a fill or a number format must leave the bold and the border of
        // this base untouched.
        const XlsxCellStyle base = totalRow ? statsHeaderStyle() : statsBodyStyle();
        const StatsXlsxWrite write = _statsCellValue(cell, base);
        QCOMPARE(described(write), written);
        QCOMPARE(write.style.bold, totalRow);
        QVERIFY(write.style.bordered);
    }

    void dateCell_data()
    {
        // The input is optional text, as a date may be missing altogether. The column "kind" names
        // the expected alternative of the cell: "text" or "date".
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cellText");
        QTest::newRow("none") << std::optional<QString>() << "text"
                              << "—";
        // Blank text is treated like a missing date and shows the dash.
        QTest::newRow("two spaces") << std::optional<QString>("  ") << "text"
                                    << "—";
        // A tilde marks a period, which is no single day, so it stays text in full and only the
        // outer spaces go. The next row expects the same for the full-width tilde.
        QTest::newRow("period") << std::optional<QString>(" 2024-03-01 ~ 2024-03-31 ") << "text"
                                << "2024-03-01 ~ 2024-03-31";
        QTest::newRow("wide tilde") << std::optional<QString>("3/1～3/31") << "text"
                                    << "3/1～3/31";
        QTest::newRow("date-time cut to the day") << std::optional<QString>("2024-03-05T14:22:00") << "date"
                                                  << "2024-03-05";
        // At this stage nothing is parsed: "2024" still becomes a date cell, and it is
        // _statsCellValue that later writes such a cell as text.
        QTest::newRow("short") << std::optional<QString>("2024") << "date"
                               << "2024";
    }
    void dateCell()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, kind);
        QFETCH(QString, cellText);
        const StatsXlsxCell cell = statsExcelDateCell(text);
        // std::get throws when the variant holds another alternative, so a wrong kind fails the
        // test even before the texts are compared.
        if (kind == QLatin1String("text")) {
            QCOMPARE(std::get<StatsXlsxText>(cell).text, cellText);
        } else {
            QCOMPARE(std::get<StatsXlsxDate>(cell).text, cellText);
        }
    }

    void dateParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("day"); // "" for none
        QTest::newRow("day") << "2024-03-05"
                             << "2024-03-05";
        QTest::newRow("day and time") << "2024-03-05 23:59:59"
                                      << "2024-03-05";
        QTest::newRow("no such day") << "2023-02-29"
                                     << "";
        // QDate has no year 0, so this has the right shape but names no day.
        QTest::newRow("year zero") << "0000-01-01"
                                   << "";
        QTest::newRow("padded") << "  2024-03-05  "
                                << "2024-03-05";
        // After the ten characters of the day, a T or a space ends the part that matters, and
        // unreadable text behind it does no harm. In the last row an x follows directly and the
        // whole text is refused.
        QTest::newRow("day, T and junk") << "2024-03-05Tjunk"
                                         << "2024-03-05";
        QTest::newRow("unpadded day") << "2024-3-5"
                                      << "";
        QTest::newRow("blank") << "   "
                               << "";
        // The day is taken as written, with no conversion between zones. At UTC+9 the same moment
        // would be 00:30 on 6 March, so converting could shift the date.
        QTest::newRow("moment with a zone") << "2024-03-05 23:30:00+08:00"
                                            << "2024-03-05";
        QTest::newRow("slashes") << "2024/03/05"
                                 << "";
        QTest::newRow("day and letters") << "2024-03-05x"
                                         << "";
    }
    void dateParse()
    {
        QFETCH(QString, text);
        QFETCH(QString, day);
        const std::optional<QDateTime> moment = _parseStatsDateTime(text);
        QCOMPARE(moment ? moment->date().toString(Qt::ISODate) : QString(), day);
        // The cells read the day alone, on a shorter road that must agree.
        const std::optional<QDate> onlyDay = _parseStatsDay(text);
        QCOMPARE(onlyDay ? onlyDay->toString(Qt::ISODate) : QString(), day);
    }

    void displayLengths()
    {
        // The length counts UTF-16 units, not visible characters: the first two signs take one
        // unit each and 𠀀 takes a surrogate pair, which makes 4.
        QCOMPARE(_cellDisplayLength(StatsXlsxCell(StatsXlsxText{QStringLiteral("圖號𠀀")})), 4);
        QCOMPARE(_cellDisplayLength(StatsXlsxCell(StatsXlsxNumber{-120})), 4);
        // Dates, durations and percentages have fixed lengths of 12, 10 and 8 whatever they hold.
        // Even the unreadable date "x" counts 12.
        QCOMPARE(_cellDisplayLength(StatsXlsxCell(StatsXlsxDate{"x"})), 12);
        QCOMPARE(_cellDisplayLength(StatsXlsxCell(StatsXlsxDuration{1})), 10);
        QCOMPARE(_cellDisplayLength(StatsXlsxCell(StatsXlsxPercent{})), 8);
        QCOMPARE(_cellDisplayLength(StatsXlsxPlainValue(std::monostate{})), 0);
        // Plain values are measured by their printed form: five digits give 5, and the empty value
        // above gives 0.
        QCOMPARE(_cellDisplayLength(StatsXlsxPlainValue(12345LL)), 5);
    }

    void columnHints_data()
    {
        // Each row gives a header, the kind that a word in it suggests, and the least width for
        // that kind. Headers with no known word get an empty kind and a minimum of 10.
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("minimum");
        QTest::newRow("圖號") << "圖號"
                              << "drawing" << 22.0;
        QTest::newRow("Drawing No") << "Drawing No"
                                    << "drawing" << 22.0;
        QTest::newRow("bản vẽ") << "Số bản vẽ"
                                << "drawing" << 22.0;
        QTest::newRow("管制編號") << "管制編號"
                                  << "control" << 18.0;
        QTest::newRow("CONTROL") << "CONTROL"
                                 << "control" << 18.0;
        QTest::newRow("工單") << "工單"
                              << "control" << 18.0;
        QTest::newRow("reason") << "NG reason"
                                << "reason" << 28.0;
        // The word "reason" matches only in lower case, unlike "Drawing No" and "CONTROL" above,
        // which match in spite of their capitals.
        QTest::newRow("Reason is case-sensitive") << "Reason"
                                                  << "" << 10.0;
        QTest::newRow("不良原因") << "不良原因"
                                  << "reason" << 28.0;
        // Both words occur in this header, and drawing is the one that counts. The order of the
        // checks therefore decides the width, 22 instead of 28.
        QTest::newRow("drawing wins over reason") << "drawing reason"
                                                  << "drawing" << 22.0;
        QTest::newRow("other") << "部門"
                               << "" << 10.0;
        QTest::newRow("empty") << ""
                               << "" << 10.0;
    }
    void columnHints()
    {
        QFETCH(QString, header);
        QFETCH(QString, kind);
        QFETCH(double, minimum);
        const StatsColumnHint hint = _columnWidthHint(header);
        QCOMPARE(hint.kind, kind);
        QCOMPARE(hint.minimum, minimum);
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("slash") << "NG/不良"
                               << "NG_不良";
        // Spreadsheets refuse these seven characters in sheet names. Each one becomes an
        // underscore, so the length of the name does not change.
        QTest::newRow("every refused character") << "a[b]c:d*e?f/g\\h"
                                                 << "a_b_c_d_e_f_g_h";
        QTest::newRow("40 characters") << QString(40, QLatin1Char('x')) << QString(31, QLatin1Char('x'));
        // The pair occupies units 31 and 32, so a plain cut at 31 would keep half of it and leave
        // invalid text. The whole character is dropped instead, and 30 units remain.
        QTest::newRow("pair at the cut") << QString(30, QLatin1Char('x')) + QStringLiteral("𠀀yy")
                                         << QString(30, QLatin1Char('x'));
        // A sheet name may not begin or end with an apostrophe, though one inside, as in the next
        // row, is allowed.
        QTest::newRow("apostrophes at the ends") << "'Q1'"
                                                 << "Q1";
        QTest::newRow("inner apostrophe") << "O'Neil"
                                          << "O'Neil";
        QTest::newRow("empty") << ""
                               << "Sheet1";
        // Trimming the apostrophes leaves nothing, so the fallback name has to be applied after
        // the trimming, not before it.
        QTest::newRow("apostrophes only") << "''"
                                          << "Sheet1";
    }
    void sheetNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, sheet);
        QCOMPARE(statsXlsxSheetName(name), sheet);
    }

    void achievementFillsAsArgb()
    {
        // 85 is the lowest value checked for green. Together with 80 for amber it shows that both
        // limits belong to the higher step, while a negative value simply falls to red.
        QCOMPARE(_colorToArgbHex(QColor(_achievementFill(85))), QStringLiteral("FF2E7D32"));
        QCOMPARE(_colorToArgbHex(QColor(_achievementFill(80))), QStringLiteral("FFF9A825"));
        QCOMPARE(_colorToArgbHex(QColor(_achievementFill(-1))), QStringLiteral("FFC62828"));
        // A colour with leading zeros must still give all eight digits; without padding, the value
        // would shrink and name another colour.
        QCOMPARE(_colorToArgbHex(QColor(0, 0, 0x0A)), QStringLiteral("FF00000A"));
    }
};

// As the test class is defined in this source file, its generated .moc file is included after the
// class, where the full definition is known.
TOVRA_TEST(StatsXlsxCellTest)
#include "stats_xlsx_cell_test.moc"
