/*
 * Checks the edits that give an xlsx worksheet a frozen header pane and an auto filter, and that
 * center the alignments in its style sheet. The tests climb from text to package:
 * _patchWorksheetXml and _patchStylesCenterAlign work on XML fragments, patchStylesXml on a style
 * sheet, and statsXlsxApplySheetViewFeatures on a zip that is built in memory and read back.
 * Expected texts are compared byte for byte, so spacing, quote style and attribute order are part
 * of what is fixed here. Running the package step on its own output has to return the same bytes.
 */
#include "core/platform/zip_archive.h"
#include "core/stats/stats_xlsx_sheet_view.h"
#include "support/test_registry.h"

#include <QTest>

using namespace stats;

namespace {

// The pane text expected for one header row: ySplit equals the number of header rows, and
// topLeftCell is the first row under them, so 1 gives A2 and, in kPane2, 2 gives A3.
const QByteArray kPane1 = R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
                          R"(<selection pane="bottomLeft" activeCell="A2" sqref="A2"/>)";
const QByteArray kPane2 = R"(<pane ySplit="2" topLeftCell="A3" activePane="bottomLeft" state="frozen"/>)"
                          R"(<selection pane="bottomLeft" activeCell="A3" sqref="A3"/>)";

} // namespace

// The XML edits of the post-process, on texts, and on packages.
class StatsXlsxSheetViewTest : public QObject {
    Q_OBJECT
private slots:
    // A row holds the sheet before, the header row count and the sheet after. Rows whose first and
    // last texts are equal state that the patch must leave such a sheet alone.
    void worksheet_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("headerRows");
        QTest::addColumn<QByteArray>("patched");
        // The filter takes its range from the dimension and goes directly behind sheetData, ahead
        // of pageMargins. The order matters because a worksheet's children have a fixed sequence
        // in the xlsx schema.
        QTest::newRow("plain sheet")
            << QByteArray(R"(<worksheet><dimension ref="A1:F11"/><sheetViews><sheetView workbookViewId="0">)"
                          R"(</sheetView></sheetViews><sheetData><row/></sheetData><pageMargins/></worksheet>)")
            << 1
            << QByteArray(R"(<worksheet><dimension ref="A1:F11"/><sheetViews><sheetView workbookViewId="0">)" + kPane1
                          + R"(</sheetView></sheetViews><sheetData><row/></sheetData><autoFilter ref="A1:F11"/>)"
                            R"(<pageMargins/></worksheet>)");
        // With two header rows the filter starts at the last of them, so A1:Q40 becomes A2:Q40.
        // The self-closing sheetView has to be opened up to take the pane, keeping its attributes.
        QTest::newRow("self-closing sheetView, two header rows")
            << QByteArray(R"(<x><dimension ref="A1:Q40" /><sheetViews><sheetView tabSelected="1" workbookViewId="0"/>)"
                          R"(</sheetViews><sheetData/></x>)")
            << 2
            << QByteArray(R"(<x><dimension ref="A1:Q40" /><sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
                          + kPane2 + R"(</sheetView></sheetViews><sheetData/><autoFilter ref="A2:Q40"/></x>)");
        // A dimension of one cell, here in single quotes, is taken as the bottom right corner: B3
        // gives A1:B3. The missing sheetView is created with the pane inside, behind the white
        // space that was already there.
        QTest::newRow("sheetViews without sheetView")
            << QByteArray("<x><dimension ref='B3'/><sheetViews>\n  </sheetViews><sheetData></sheetData></x>") << 1
            << QByteArray("<x><dimension ref='B3'/><sheetViews>\n  <sheetView workbookViewId=\"0\">" + kPane1
                          + "</sheetView></sheetViews><sheetData></sheetData><autoFilter ref=\"A1:B3\"/></x>");
        // Without a sheetViews element none is created, so the sheet gets its filter but no pane.
        QTest::newRow("no sheetViews: filter only")
            << QByteArray(R"(<x><dimension ref="A1:C5"/><sheetData></sheetData></x>)") << 1
            << QByteArray(R"(<x><dimension ref="A1:C5"/><sheetData></sheetData><autoFilter ref="A1:C5"/></x>)");
        // The dimension is needed for more than the filter: without it the sheetView gets no pane
        // either.
        QTest::newRow("no dimension: unchanged")
            << QByteArray(R"(<x><sheetViews><sheetView/></sheetViews><sheetData/></x>)") << 1
            << QByteArray(R"(<x><sheetViews><sheetView/></sheetViews><sheetData/></x>)");
        QTest::newRow("empty range: unchanged") << QByteArray(R"(<x><dimension ref=""/><sheetData/></x>)") << 1
                                                << QByteArray(R"(<x><dimension ref=""/><sheetData/></x>)");
        // The old pane and the selection for bottomLeft give way to the new pair, while the
        // topRight selection stays behind it. The old filter A1:B2 is replaced, not joined by a
        // second one.
        QTest::newRow("existing filter and pane replaced")
            << QByteArray(R"(<x><dimension ref="A1:D9"/><sheetViews><sheetView><pane xSplit="1" state="frozen"/>)"
                          R"(<selection pane="bottomLeft" activeCell="B5"/><selection pane="topRight"/></sheetView>)"
                          R"(</sheetViews><sheetData/><autoFilter ref="A1:B2" /></x>)")
            << 1
            << QByteArray(R"(<x><dimension ref="A1:D9"/><sheetViews><sheetView>)" + kPane1
                          + R"(<selection pane="topRight"/></sheetView></sheetViews><sheetData/>)"
                            R"(<autoFilter ref="A1:D9"/></x>)");
        // Patching a finished sheet must reproduce it exactly; the package test relies on this
        // when it patches twice.
        QTest::newRow("final already: unchanged")
            << QByteArray(R"(<x><dimension ref="A1:D9"/><sheetViews><sheetView>)" + kPane1
                          + R"(</sheetView></sheetViews><sheetData/><autoFilter ref="A1:D9"/></x>)")
            << 1
            << QByteArray(R"(<x><dimension ref="A1:D9"/><sheetViews><sheetView>)" + kPane1
                          + R"(</sheetView></sheetViews><sheetData/><autoFilter ref="A1:D9"/></x>)");
        // A corner without letters or digits falls back to column A and row 1, so $$ ends the
        // range at A1. A header count of 0 is raised to 1 for the start row, which would otherwise
        // be the invalid A0.
        QTest::newRow("no letters, no digits; h 0 counts as 1 for the filter")
            << QByteArray(R"(<x><dimension ref="A1:$$"/><sheetData/></x>)") << 0
            << QByteArray(R"(<x><dimension ref="A1:$$"/><sheetData/><autoFilter ref="A1:A1"/></x>)");
    }
    void worksheet()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, headerRows);
        QFETCH(QByteArray, patched);
        QCOMPARE(_patchWorksheetXml(xml, headerRows), patched);
    }

    void alignment_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("patched");
        // Missing attributes are put in front of those already there, in the order wrapText,
        // vertical, horizontal; existing ones are changed where they stand.
        QTest::newRow("bare") << QByteArray("<alignment/>")
                              << QByteArray(R"(<alignment wrapText="1" vertical="center" horizontal="center"/>)");
        // An existing wrapText keeps its value, even 0, whereas vertical is overwritten from
        // bottom to center.
        QTest::newRow("keeps wrapText 0")
            << QByteArray(R"(<alignment vertical="bottom" wrapText="0"/>)")
            << QByteArray(R"(<alignment horizontal="center" vertical="center" wrapText="0"/>)");
        // The value changes inside its own single quotes, and the blank before the slash survives.
        QTest::newRow("left becomes centre")
            << QByteArray(R"(<alignment horizontal='left' />)")
            << QByteArray(R"(<alignment wrapText="1" vertical="center" horizontal='center' />)");
    }
    void alignment()
    {
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, patched);
        QCOMPARE(_patchStylesCenterAlign(element), patched);
    }

    void styleSheet()
    {
        // Three things must stay as they are: an xf without alignment, the element alignmentX
        // whose name merely starts the same, and an alignment written with a separate closing tag.
        // The one self-closing alignment is patched.
        const QByteArray styles = R"(<cellXfs><xf numFmtId="0"/><xf applyAlignment="1"><alignment/></xf>)"
                                  R"(<xf><alignmentX/><alignment vertical="top"></alignment></xf></cellXfs>)";
        QCOMPARE(patchStylesXml(styles),
                 QByteArray(R"(<cellXfs><xf numFmtId="0"/><xf applyAlignment="1">)"
                            R"(<alignment wrapText="1" vertical="center" horizontal="center"/></xf>)"
                            R"(<xf><alignmentX/><alignment vertical="top"></alignment></xf></cellXfs>)"));
    }

    void packages()
    {
        const QByteArray sheet = R"(<worksheet><dimension ref="A1:B2"/><sheetViews><sheetView/></sheetViews>)"
                                 R"(<sheetData/></worksheet>)";
        const QByteArray other(20000, 'z');
        // The style sheet and the .rels entry hold the same text, so the entry's path alone
        // decides that one is patched and the other is not.
        const QByteArray package = writeZipArchive({{"[Content_Types].xml", other},
                                                    {"xl/worksheets/sheet1.xml", sheet},
                                                    {"xl/styles.xml", "<alignment/>"},
                                                    {"xl/worksheets/_rels/sheet1.xml.rels", "<alignment/>"}})
                                       .value();
        const QByteArray patched = statsXlsxApplySheetViewFeatures(package, 1);
        const std::vector<ZipEntry> entries = readZipArchive(patched).value();
        QCOMPARE(entries.size(), std::size_t(4));
        QCOMPARE(entries[0].data, other);
        // Comparing with _patchWorksheetXml alone would also pass if that function changed
        // nothing, so the next check looks for the filter itself.
        QCOMPARE(entries[1].data, _patchWorksheetXml(sheet, 1));
        QVERIFY(entries[1].data.contains("<autoFilter ref=\"A1:B2\"/>"));
        QCOMPARE(entries[2].data, QByteArray(R"(<alignment wrapText="1" vertical="center" horizontal="center"/>)"));
        QCOMPARE(entries[3].data, QByteArray("<alignment/>")); // not a worksheet, not the style sheet
        // The rewritten package has to store its entries deflated, the tiny ones as well as the
        // 20000 byte one.
        for (const ZipEntry& entry : entries) {
            QVERIFY(entry.deflated);
        }
        // Final now: the same bytes come back.
        QCOMPARE(statsXlsxApplySheetViewFeatures(patched, 1), patched);

        // Sheets whose views the writer wrote are left alone; the style sheet is still patched.
        const QByteArray stylesOnly = statsXlsxApplySheetViewFeatures(package, 1, StatsSheetViews::written);
        const std::vector<ZipEntry> kept = readZipArchive(stylesOnly).value();
        QCOMPARE(kept[1].data, sheet);
        QCOMPARE(kept[2].data, entries[2].data);
        // The sheet in this package still lacks pane and filter, but with StatsSheetViews::written
        // that is no reason to rewrite. As the styles are final too, the input bytes must come
        // back.
        const QByteArray stylesFinal =
            writeZipArchive({{"xl/worksheets/sheet1.xml", sheet}, {"xl/styles.xml", entries[2].data}}).value();
        QCOMPARE(statsXlsxApplySheetViewFeatures(stylesFinal, 1, StatsSheetViews::written), stylesFinal);
    }

    void failures()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, statsXlsxApplySheetViewFeatures("no package", 1));
        // C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte, so the sheet cannot
        // be decoded and the call must throw instead of writing a damaged sheet.
        const QByteArray badSheet =
            writeZipArchive({{"xl/worksheets/sheet1.xml", QByteArray("<x>\xC3\x28</x>")}}).value();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, statsXlsxApplySheetViewFeatures(badSheet, 1));
        // ED A0 80 would spell U+D800, which UTF-8 does not allow; the style sheet is held to the
        // same strict decoding as the worksheets.
        const QByteArray badStyles =
            writeZipArchive({{"xl/styles.xml", QByteArray("<x>\xED\xA0\x80</x>")}}).value(); // a lone surrogate
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, statsXlsxApplySheetViewFeatures(badStyles, 1));
        // Other parts are never decoded.
        const QByteArray binary = writeZipArchive({{"xl/media/a.png", QByteArray("\xFF\xFE", 2)}}).value();
        // FF and FE never occur in UTF-8, so decoding this entry would throw as above. Getting the
        // same bytes back shows that it was passed over.
        QCOMPARE(statsXlsxApplySheetViewFeatures(binary, 1), binary);
    }
};

TOVRA_TEST(StatsXlsxSheetViewTest)
#include "stats_xlsx_sheet_view_test.moc"
