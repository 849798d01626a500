#include "core/machine_fault/handbook_workbook.h"
#include "core/platform/zip_archive.h"
#include "support/artifacts.h"
#include "support/test_registry.h"
#include "support/xlsx_reading.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Makes a real PNG of the given size in memory. The width and height go into the result beside the
// encoded bytes, so they must match the image, as the expected photo sizes are worked out from
// them.
HandbookImage pngImage(int width, int height, QColor colour = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    HandbookImage prepared{{}, width, height};
    // The buffer writes straight into prepared.bytes, so prepared has to be declared first and
    // outlive it.
    QBuffer buffer(&prepared.bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return prepared;
}

// Fills each text of the form but leaves both photo lists empty, so a test that wants photos has
// to add them itself.
MachineFaultHandbookInput sampleInput()
{
    MachineFaultHandbookInput input;
    input.title = QStringLiteral("故障維修紀錄");
    input.sheetName = input.title;
    // Each entry is label, value, label, value, and the four entries land in sheet rows 4 to 7.
    // The last value, MF-000042, is therefore found in cell H7.
    input.metaRows = {{"機台", "車床一號 (LATHE_01)", "狀態", "已解除"},
                      {"故障開始", "2026-03-03 08:15", "解除時間", "2026-03-03 10:00"},
                      {"回報人", "王小明", "解除人", "李大華"},
                      {"作業類型", "架機", "紀錄編號", "MF-000042"}};
    input.faultPhotosHeading = QStringLiteral("故障照片（固定最多 3 張）");
    // The {n} is replaced by the number of the box within its own group, so both the fault boxes
    // and the repair boxes count from 1 to 3. The line break has to survive into the cell text.
    input.photoPlaceholder = QStringLiteral("照片 {n}\n尚未上傳");
    input.faultReasonHeading = QStringLiteral("故障原因");
    input.faultReasonText = QStringLiteral("主軸異音");
    input.replacedPartsHeading = QStringLiteral("更換零件");
    input.replacedPartsText = QStringLiteral("軸承");
    input.repairMethodHeading = QStringLiteral("維修處理方式");
    input.repairMethodText = QStringLiteral("更換軸承並校正");
    input.repairPhotosHeading = QStringLiteral("維修照片（固定最多 3 張）");
    input.footerNote = QStringLiteral("照片最多各 3 張，會在固定框內等比例縮放並置中。");
    return input;
}

} // namespace

// QCOMPARE and QVERIFY leave the running test function when they fail. The size checks placed
// before indexed access therefore also keep a short list from being read past its end.
class HandbookWorkbookTest : public QObject {
    Q_OBJECT

private slots:
    void withoutPhotosSixPartsAndPlaceholders()
    {
        const std::vector<ZipEntry> entries = entriesOf(buildMachineFaultHandbookXlsx(sampleInput()));
        // The list is compared in order, so this pins the sequence of the zip entries as well as
        // their names. Without photos there is no drawing, media or sheet relationship part.
        QCOMPARE(namesOf(entries),
                 QStringList({"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                              "xl/styles.xml", "xl/worksheets/sheet1.xml"}));
        for (const ZipEntry& entry : entries) {
            QVERIFY2(entry.deflated, qPrintable(entry.name));
            QVERIFY(entry.data.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"));
        }
        const QByteArray types = part(entries, "[Content_Types].xml");
        // A content type or drawing element left in a workbook without photos would point at parts
        // that are not in the package, so both must be absent.
        QVERIFY(!types.contains("png"));
        QVERIFY(!types.contains("drawing"));
        const QByteArray sheet = part(entries, "xl/worksheets/sheet1.xml");
        QVERIFY(elements(sheet, "drawing").isEmpty());
        QCOMPARE(valueOf(elements(sheet, "dimension").value(0), "ref"), QStringLiteral("A1:I53"));
        for (const char* box : {"A10", "D10", "G10", "A42", "D42", "G42"}) {
            // The number follows from the column letter: A gives 1, D gives 2 and G gives 3, in
            // the row 10 group and again in the row 42 group.
            const int number = QString::fromLatin1(box).startsWith('A') ? 1
                : QString::fromLatin1(box).startsWith('D')              ? 2
                                                                        : 3;
            QCOMPARE(cellText(sheet, box), QStringLiteral("照片 %1\n尚未上傳").arg(number));
        }
        QCOMPARE(cellText(sheet, "A2"), QStringLiteral("故障維修紀錄"));
        QCOMPARE(cellText(sheet, "H7"), QStringLiteral("MF-000042"));
        QCOMPARE(cellText(sheet, "A23"), QStringLiteral("主軸異音"));
        QCOMPARE(cellText(sheet, "A29"), QStringLiteral("軸承"));
        QCOMPARE(cellText(sheet, "A35"), QStringLiteral("更換軸承並校正"));
    }

    void mergesRowsAndCells()
    {
        const QByteArray sheet =
            part(entriesOf(buildMachineFaultHandbookXlsx(sampleInput())), "xl/worksheets/sheet1.xml");
        QStringList merges;
        for (const QXmlStreamAttributes& merge : elements(sheet, "mergeCell")) {
            merges.append(valueOf(merge, "ref"));
        }
        // The expected list is in the order in which the merges are written, not sorted, so moving
        // a block in the writer changes this comparison even if the sheet looks the same.
        QStringList expected{"A2:I2"};
        for (int row = 4; row <= 7; ++row) {
            // Both %1 marks in a pattern are filled by the one arg call. Row 4, for example, gives
            // A4:B4, C4:E4, F4:G4 and H4:I4.
            expected << QStringLiteral("A%1:B%1").arg(row) << QStringLiteral("C%1:E%1").arg(row)
                     << QStringLiteral("F%1:G%1").arg(row) << QStringLiteral("H%1:I%1").arg(row);
        }
        expected << "A9:I9"
                 << "A10:C20"
                 << "D10:F20"
                 << "G10:I20"
                 << "A22:I22"
                 << "A23:I27"
                 << "A28:I28"
                 << "A29:I33"
                 << "A34:I34"
                 << "A35:I40"
                 << "A41:I41"
                 << "A42:C52"
                 << "D42:F52"
                 << "G42:I52"
                 << "A53:I53";
        QCOMPARE(merges, expected);
        // One title merge, four merges in each of the four fact rows and fifteen for the headings,
        // text blocks, photo boxes and footer make 1 + 16 + 15 = 32. The count attribute must be
        // kept in step with the list.
        QCOMPARE(valueOf(elements(sheet, "mergeCells").value(0), "count"), QStringLiteral("32"));

        const QList<QXmlStreamAttributes> rows = elements(sheet, "row");
        QCOMPARE(rows.size(), 53);
        // The list counts from 0 while the sheet counts from 1, so rows[0] is row 1, rows[20] is
        // row 21 and rows[52] is the footer in row 53.
        QCOMPARE(valueOf(rows[0], "ht"), QStringLiteral("8.00"));
        QCOMPARE(valueOf(rows[1], "ht"), QStringLiteral("28.00"));
        QCOMPARE(valueOf(rows[20], "ht"), QStringLiteral("7.00"));
        QCOMPARE(valueOf(rows[52], "ht"), QStringLiteral("22.00"));
        // Rows 1, 8 and 21 hold no cells; the band of row 3 is nine styled empty cells.
        QList<QString> cellsOfRow3;
        for (const QXmlStreamAttributes& cell : elements(sheet, "c")) {
            const QString address = valueOf(cell, "r");
            QVERIFY2(address != "A1" && address != "A8" && address != "A21", qPrintable(address));
            // The length test keeps A13, A23 and the like out, as they also end in 3. Only A3 to
            // I3 remain, which is where the nine comes from.
            if (address.endsWith(QLatin1Char('3')) && address.size() == 2) {
                QCOMPARE(valueOf(cell, "s"), QStringLiteral("2"));
                QVERIFY(!cell.hasAttribute(QStringLiteral("t")));
                cellsOfRow3.append(address);
            }
        }
        QCOMPARE(cellsOfRow3.size(), 9);
    }

    // Rows 4 to 7 are a fixed frame: with fewer than four entries the remaining rows still get
    // their cells, and with more the surplus is dropped instead of pushing the layout down.
    void missingFactRowsAreStyledAndEmptyAndAFifthIsIgnored()
    {
        MachineFaultHandbookInput input = sampleInput();
        input.metaRows = {{"a", "b", "c", "d"}};
        QByteArray sheet = part(entriesOf(buildMachineFaultHandbookXlsx(input)), "xl/worksheets/sheet1.xml");
        int cellsOfRow5 = 0;
        for (const QXmlStreamAttributes& cell : elements(sheet, "c")) {
            // Columns run only from A to I, so cutting one letter leaves the whole row number, and
            // comparing it with 5 does not catch rows 15 or 25. A cell without the t attribute
            // carries no inline string.
            if (valueOf(cell, "r").mid(1) == QStringLiteral("5")) {
                ++cellsOfRow5;
                QVERIFY(!cell.hasAttribute(QStringLiteral("t")));
            }
        }
        QCOMPARE(cellsOfRow5, 9);

        input = sampleInput();
        input.metaRows.push_back({"fifth", "row", "never", "shown"});
        sheet = part(entriesOf(buildMachineFaultHandbookXlsx(input)), "xl/worksheets/sheet1.xml");
        QVERIFY(!sheet.contains("fifth"));
    }

    void photosArePlacedAndRelated()
    {
        MachineFaultHandbookInput input = sampleInput();
        input.faultPhotos = {pngImage(550, 500), pngImage(100, 100)};
        input.repairPhotos = {pngImage(300, 200, Qt::darkRed)};
        const std::vector<ZipEntry> entries = entriesOf(buildMachineFaultHandbookXlsx(input));
        // The first six names are the parts that exist without photos too, so mid(6) leaves just
        // those that photos add.
        QCOMPARE(namesOf(entries).mid(6),
                 QStringList({"xl/worksheets/_rels/sheet1.xml.rels", "xl/drawings/drawing1.xml",
                              "xl/drawings/_rels/drawing1.xml.rels", "xl/media/image1.png", "xl/media/image2.png",
                              "xl/media/image3.png"}));
        // Images are numbered through both groups, fault photos first. With two fault photos, the
        // first repair photo becomes image3.png, and its bytes are stored unchanged.
        QCOMPARE(part(entries, "xl/media/image3.png"), input.repairPhotos[0].bytes);
        const QByteArray types = part(entries, "[Content_Types].xml");
        QVERIFY(types.contains(R"(<Default Extension="png" ContentType="image/png"/>)"));
        QVERIFY(types.contains(R"(PartName="/xl/drawings/drawing1.xml")"));
        QCOMPARE(elements(part(entries, "xl/worksheets/sheet1.xml"), "drawing").size(), 1);

        const QByteArray drawing = part(entries, "xl/drawings/drawing1.xml");
        QCOMPARE(elements(drawing, "xdr:oneCellAnchor").size(), 3);
        const QList<QXmlStreamAttributes> ids = elements(drawing, "xdr:cNvPr");
        // The shape id runs one ahead of the picture number here: the third picture has id 4 but
        // the name Picture 3.
        QCOMPARE(valueOf(ids[2], "id"), QStringLiteral("4"));
        QCOMPARE(valueOf(ids[2], "name"), QStringLiteral("Picture 3"));
        QCOMPARE(elements(drawing, "a:blip")[2].value(QStringLiteral("r:embed")).toString(), QStringLiteral("rId3"));
        const QList<QXmlStreamAttributes> extents = elements(drawing, "xdr:ext");
        // Sizes are in EMU, 9525 to a pixel at 96 dpi. The usable box is 251 by 248 pixels. The
        // 550 by 500 photo is limited by width: 251 * 9525 = 2390775, and 2390775 * 500 / 550
        // rounds to 2173432. The 100 by 100 photo is enlarged until the height limits it: 248 *
        // 9525 = 2362200.
        QCOMPARE(valueOf(extents[0], "cx"), QStringLiteral("2390775"));
        QCOMPARE(valueOf(extents[0], "cy"), QStringLiteral("2173432"));
        QCOMPARE(valueOf(extents[1], "cx"), QStringLiteral("2362200"));
        QCOMPARE(valueOf(extents[1], "cy"), QStringLiteral("2362200"));

        QXmlStreamReader reader(drawing);
        QStringList from;
        while (!reader.atEnd()) {
            reader.readNext();
            // Each anchor adds four texts in document order: column, column offset, row, row
            // offset. Anchor k, counted from 0, therefore starts at index 4 * k in the list.
            if (reader.isStartElement()
                && (reader.qualifiedName() == QStringLiteral("xdr:col")
                    || reader.qualifiedName() == QStringLiteral("xdr:colOff")
                    || reader.qualifiedName() == QStringLiteral("xdr:row")
                    || reader.qualifiedName() == QStringLiteral("xdr:rowOff"))) {
                from.append(reader.readElementText());
            }
        }
        // Columns and rows count from 0 here, so 0 and 9 mean A10. The margin is 76200, and the
        // spare height is halved on top of it: 76200 + (2362200 - 2173432) / 2 = 170584.
        QCOMPARE(from.mid(0, 4), QStringList({"0", "76200", "9", "170584"}));
        // The square photo has spare width instead: 76200 + (2390775 - 2362200) / 2 = 90487.5,
        // rounded to 90488. Column 3 is D.
        QCOMPARE(from.mid(4, 4), QStringList({"3", "90488", "9", "76200"}));
        // Index 8 is the column and index 10 the row of the third anchor, so the repair photo sits
        // at A42.
        QCOMPARE(from.value(8), QStringLiteral("0"));
        QCOMPARE(from.value(10), QStringLiteral("41"));

        const QList<QXmlStreamAttributes> relations =
            elements(part(entries, "xl/drawings/_rels/drawing1.xml.rels"), "Relationship");
        // The relationship id must equal the r:embed value of the picture checked above, as that
        // is the only link between the anchor and its image file.
        QCOMPARE(valueOf(relations[2], "Id"), QStringLiteral("rId3"));
        QCOMPARE(valueOf(relations[2], "Target"), QStringLiteral("../media/image3.png"));
        const QByteArray sheet = part(entries, "xl/worksheets/sheet1.xml");
        // A placed photo removes the placeholder text of its own box, while the free boxes of both
        // groups keep theirs.
        QCOMPARE(cellText(sheet, "A10"), QString());
        QCOMPARE(cellText(sheet, "G10"), QStringLiteral("照片 3\n尚未上傳"));
        QCOMPARE(cellText(sheet, "D42"), QStringLiteral("照片 2\n尚未上傳"));
    }

    void onlyThreePhotosOfAKindArePlaced()
    {
        MachineFaultHandbookInput input = sampleInput();
        input.faultPhotos = {pngImage(10, 10), pngImage(10, 10), pngImage(10, 10), pngImage(10, 10)};
        const std::vector<ZipEntry> entries = entriesOf(buildMachineFaultHandbookXlsx(input));
        QCOMPARE(namesOf(entries).filter(QStringLiteral("xl/media/")).size(), 3);
        const QByteArray sheet = part(entries, "xl/worksheets/sheet1.xml");
        for (const char* box : {"A10", "D10", "G10"}) {
            QCOMPARE(cellText(sheet, box), QString());
        }
        // The surplus fault photo must not spill over into the repair group, whose third box still
        // shows its placeholder.
        QCOMPARE(cellText(sheet, "G42"), QStringLiteral("照片 3\n尚未上傳"));
    }

    void textsAreEscapedOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        // The input already contains an entity, which is to be taken as plain text: its ampersand
        // is escaped once more, so the reader of the sheet sees the typed characters again.
        QTest::newRow("markup") << QStringLiteral("a&amp;<b>\"'") << QByteArray("a&amp;amp;&lt;b&gt;&quot;&apos;");
        // XML 1.0 has no way to hold a form feed, even as a character reference, so it is dropped.
        // Tab and line feed are allowed and stay.
        QTest::newRow("form feed dropped") << QStringLiteral("a\fb\tc\nd") << QByteArray("ab\tc\nd");
        QTest::newRow("controls and non-characters dropped")
            << (QStringLiteral("x") + QChar(0x0001) + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("y"))
            << QByteArray("xy");
        // The high surrogate is followed by q and not by its second half, so it is removed. The
        // emoji is a complete pair and comes out as its UTF-8 bytes.
        QTest::newRow("lone surrogate dropped, pair kept")
            << (QStringLiteral("p") + QChar(0xD800) + QStringLiteral("q") + QString::fromUcs4(U"\U0001F600"))
            << QString(QStringLiteral("pq") + QString::fromUcs4(U"\U0001F600")).toUtf8();
    }
    void textsAreEscapedOnce()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        MachineFaultHandbookInput input = sampleInput();
        input.faultReasonText = text;
        const QByteArray sheet = part(entriesOf(buildMachineFaultHandbookXlsx(input)), "xl/worksheets/sheet1.xml");
        // The raw bytes are searched because an XML reader would undo the escaping under test. The
        // space attribute keeps leading and trailing blanks of the text.
        QVERIFY2(sheet.contains(R"(<c r="A23" t="inlineStr" s="6"><is><t xml:space="preserve">)" + written + "</t>"),
                 sheet.constData());
        QVERIFY(!elements(sheet, "row").isEmpty()); // still well-formed
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("printArea");
        // Once the characters that a sheet name may not hold are replaced, nothing usable is left
        // here, so the name falls back to Sheet1, in the print area too.
        QTest::newRow("only replaced characters") << ":/?*[] \\"
                                                  << "Sheet1"
                                                  << "'Sheet1'!$A$1:$I$53";
        // Excel allows 31 characters in a sheet name. The print area has to use the shortened
        // name, or it would refer to a sheet that does not exist.
        QTest::newRow("40 characters") << QString(40, QLatin1Char('x')) << QString(31, QLatin1Char('x'))
                                       << QStringLiteral("'%1'!$A$1:$I$53").arg(QString(31, QLatin1Char('x')));
        // Inside the quoted sheet reference an apostrophe is doubled, while the sheet's own name
        // keeps the single one.
        QTest::newRow("apostrophe") << "O'Neil"
                                    << "O'Neil"
                                    << "'O''Neil'!$A$1:$I$53";
    }
    void sheetNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, sheet);
        QFETCH(QString, printArea);
        MachineFaultHandbookInput input = sampleInput();
        input.sheetName = name;
        const QByteArray workbook = part(entriesOf(buildMachineFaultHandbookXlsx(input)), "xl/workbook.xml");
        QCOMPARE(valueOf(elements(workbook, "sheet").value(0), "name"), sheet);
        QCOMPARE(firstText(workbook, "definedName"), printArea);
        if (name == QStringLiteral("O'Neil")) {
            // The comparison above sees decoded text. This one looks at the raw part, where each
            // of the two apostrophes must also be written as an entity.
            QVERIFY(workbook.contains("'O&apos;&apos;Neil'!$A$1:$I$53"));
        }
    }

    // A spreadsheet reader of its own opens the file: the cells, merges, print area and images.
    void openpyxlLoadsTheFile()
    {
        const QString python = pythonWith(QStringLiteral("openpyxl, PIL"));
        if (python.isEmpty()) {
            QSKIP("python3 with openpyxl and PIL is not installed (scripts/setup installs them)");
        }
        MachineFaultHandbookInput input = sampleInput();
        input.sheetName = QStringLiteral("O'Neil");
        input.faultPhotos = {pngImage(550, 500), pngImage(100, 100)};
        input.repairPhotos = {pngImage(300, 200, Qt::darkRed)};
        const QString path = artifactPath(QStringLiteral("machine_fault_handbook.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(buildMachineFaultHandbookXlsx(input));
        // Closing writes out what is still buffered, so that the Python process finds the complete
        // file.
        file.close();
        QProcess reader;
        // With -c, the path after the script text arrives as sys.argv[1]. The script prints one
        // value per line, and the checks below read them by that position.
        reader.start(python,
                     {"-c", R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
print(sheet.title)
print(sheet["A2"].value)
print(len(sheet.merged_cells.ranges))
print(sheet.print_area)
print(len(sheet._images))
)",
                      path});
        QVERIFY(reader.waitForFinished(scaledWaitMs(60000)));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("O'Neil"));
        QCOMPARE(lines.value(1), QStringLiteral("故障維修紀錄"));
        QCOMPARE(lines.value(2), QStringLiteral("32"));
        // Only the range is looked for, so the check does not depend on how openpyxl writes the
        // sheet name in front of it.
        QVERIFY2(lines.value(3).contains(QStringLiteral("$A$1:$I$53")), qPrintable(lines.value(3)));
        QCOMPARE(lines.value(4), QStringLiteral("3"));
    }
};

TOVRA_TEST(HandbookWorkbookTest)
#include "handbook_workbook_test.moc"
