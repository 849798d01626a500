/*
 * Builds small workbooks with XlsxWorkbookWriter, then unpacks the finished bytes as a zip archive
 * and checks the XML parts inside. The order of calls is fixed: sheet() gives the index that the
 * write calls take, and finish() yields the bytes at the end. A refused call along the way shows
 * in finish(), which then gives nothing.
 */
#include "core/platform/xlsx_workbook_writer.h"
#include "support/test_registry.h"
#include "support/xlsx_reading.h"

#include <QTest>

namespace {

// The style index of each cell of the first sheet, by address.
QHash<QString, QString> styleIndexes(const QByteArray& xlsx)
{
    QHash<QString, QString> indexes;
    for (const QXmlStreamAttributes& cell :
         elements(part(entriesOf(xlsx), QStringLiteral("xl/worksheets/sheet1.xml")), "c")) {
        // "r" is the cell's address and "s" its index into the cell formats of styles.xml, so
        // equal values mean a shared format.
        indexes.insert(valueOf(cell, "r"), valueOf(cell, "s"));
    }
    return indexes;
}

} // namespace

class XlsxWorkbookWriterTest : public QObject {
    Q_OBJECT
private slots:
    void formatsAreMadeOncePerStyle()
    {
        XlsxWorkbookWriter writer;
        const int sheet = writer.sheet(QStringLiteral("S"));
        const XlsxCellStyle plain;
        const XlsxCellStyle filled{.bold = true, .fillRgb = 0x2E7D32};
        writer.writeText(sheet, 0, 0, QStringLiteral("a"), plain);
        writer.writeNumber(sheet, 0, 1, 2, plain);
        writer.writeText(sheet, 0, 2, QStringLiteral("b"), filled);
        writer.writeNumber(sheet, 0, 3, 0.5, XlsxCellStyle{.numberFormat = XlsxNumberFormat::Percent});
        // Five cells but four distinct styles: plain (A1 and B1), filled, percent and date.
        writer.writeDate(sheet, 0, 4, 2024, 3, 5, XlsxCellStyle{.numberFormat = XlsxNumberFormat::Date});
        const QByteArray bytes = writer.finish().value();
        const QHash<QString, QString> styles = styleIndexes(bytes);
        QCOMPARE(styles.value("A1"), styles.value("B1"));
        QVERIFY(styles.value("A1") != styles.value("C1"));
        const std::vector<ZipEntry> entries = entriesOf(bytes);
        const QByteArray stylesXml = part(entries, QStringLiteral("xl/styles.xml"));
        // The cell style's and the default cell's, then one per style.
        QCOMPARE(elements(stylesXml, "xf").size(), 2 + 4);
        QVERIFY(stylesXml.contains(R"(formatCode="yyyy/mm/dd")"));
        // The fill is given as 0xRRGGBB and written as ARGB, with FF in front for full opacity.
        QVERIFY(stylesXml.contains(R"(rgb="FF2E7D32")"));
        // Number format 10 is the built-in 0.00% of the spreadsheet format, so it needs no
        // formatCode of its own, unlike the date.
        QVERIFY(stylesXml.contains(R"(numFmtId="10")"));
    }

    void sheetsByName()
    {
        XlsxWorkbookWriter writer;
        QCOMPARE(writer.sheet(QStringLiteral("One")), 0);
        QCOMPARE(writer.sheet(QStringLiteral("Two")), 1);
        // An existing sheet's index comes back instead of a second sheet being made.
        QCOMPARE(writer.sheet(QStringLiteral("one")), 0); // names compare without case
        QVERIFY(writer.finish());
    }

    void usedRange()
    {
        XlsxWorkbookWriter writer;
        const int sheet = writer.sheet(QStringLiteral("S"));
        QCOMPARE(writer.usedRange(sheet), std::pair(0, 0));
        writer.writeText(sheet, 2, 5, QStringLiteral("x"), {});
        writer.setRowHeight(sheet, 7, 20);
        writer.setColumnWidth(sheet, 9, 20);
        // The pair is the last row and last column, counted from 0. The row height extends it to
        // row 7, but the width of column 9 does not count, so column 5 of the text remains. In the
        // file these become F (column 5) and rows 3 to 8 (2 to 7).
        QCOMPARE(writer.usedRange(sheet), std::pair(7, 5));
        const QByteArray sheetXml = part(entriesOf(writer.finish().value()), "xl/worksheets/sheet1.xml");
        // The range the post-process reads ends in the same cell.
        QCOMPARE(valueOf(elements(sheetXml, "dimension").value(0), "ref"), QStringLiteral("F3:F8"));
    }

    void anyFailureGivesNoBytes()
    {
        XlsxWorkbookWriter refusedName;
        // Excel does not allow a slash in a sheet name.
        QCOMPARE(refusedName.sheet(QStringLiteral("a/b")), -1);
        QVERIFY(!refusedName.finish());

        XlsxWorkbookWriter noSuchSheet;
        noSuchSheet.sheet(QStringLiteral("S"));
        noSuchSheet.writeText(3, 0, 0, QStringLiteral("x"), {});
        QVERIFY(!noSuchSheet.finish());

        XlsxWorkbookWriter beyondTheRows;
        const int sheet = beyondTheRows.sheet(QStringLiteral("S"));
        // A sheet has 1048576 rows, so the last valid index counted from 0 is 1048575.
        beyondTheRows.writeNumber(sheet, 1048576, 0, 1, {});
        QVERIFY(!beyondTheRows.finish());
    }

    void longTextsAreCutWhole()
    {
        XlsxWorkbookWriter writer;
        const int sheet = writer.sheet(QStringLiteral("S"));
        // A cell holds at most 32767 UTF-16 units. The last character takes two, making 32768; a
        // cut at the limit would leave half a surrogate pair, so the whole character goes.
        writer.writeText(sheet, 0, 0, QString(32766, 'x') + QStringLiteral("𠀀"), {});
        const std::vector<ZipEntry> entries = entriesOf(writer.finish().value());
        const QString text = firstText(part(entries, QStringLiteral("xl/sharedStrings.xml")), "t");
        QCOMPARE(text, QString(32766, 'x')); // the pair is not split
    }
};

TOVRA_TEST(XlsxWorkbookWriterTest)
#include "xlsx_workbook_writer_test.moc"
