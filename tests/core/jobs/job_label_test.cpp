/*
 * Builds job labels as PDF and checks them as a reader would: pages are rendered at 300 dpi, ink
 * is measured in millimetres, text is extracted and the barcode is decoded. The content is drawn
 * turned by 180°, so positions are converted between page and content coordinates in both
 * directions. The print tests run printJobLabel against a fake printer and a fake font source and
 * compare what was logged, requested and handed over. The label texts are loaded once in Chinese
 * and shared, so a test that changes the language has to put them back.
 */
#include "core/jobs/job_label_pdf.h"
#include "core/jobs/job_label_printing.h"
#include "core/jobs/label_page.h"
#include "core/l10n/app_text.h"
#include "core/net/json_read.h"
#include "core/platform/barcode.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_page_printing.h"
#include "support/artifacts.h"
#include "support/await.h"
#include "support/barcode_reading.h"
#include "support/fake_font_source.h"
#include "support/fake_pdf_printer.h"
#include "support/fake_server.h"
#include "support/image_ink.h"
#include "support/pdf_content.h"
#include "support/stdout_capture.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTest>

namespace {

// At 300 dpi a pixel is about 0.085 mm, so the 0.1 mm slack used in the checks below is little
// more than one pixel.
constexpr double kDpi = 300;

// The reply in loadLabelTexts has to carry these same four keys, because they are the ones asked
// for.
const QStringList kLabelKeys{QStringLiteral("print_job_header"), QStringLiteral("print_job_control_no_label"),
                             QStringLiteral("drawing_no"), QStringLiteral("quantity")};

// Region and result are both in page millimetres, with the label still turned; contentRectOf
// brings the result back to layout coordinates.
QRectF inkMm(const QImage& page, const QRectF& regionMm)
{
    return inkBoundsMm(page, regionMm, kDpi);
}

// Where the label's bands land on the page once the content is turned: the job number box
// (content x 32..72, y 5.5..13.5) and the drawing line (content y 30.3..36.3).
const QRectF kJobNumberRegion(0, 34, 46, 7);
// The region ends at page y 19.8, just short of the barcode that starts at 20, so the bars are not
// measured as ink of the drawing line.
const QRectF kDrawingLineRegion(0, 12, 80, 7.8);

// The content box (72 × 44 mm at page x 4, y 3) is turned by 180°: a place in the unturned
// content lands mirrored in both directions on the page.
QRectF pageRegionOf(const QRectF& contentMm)
{
    // 76 is the box's left edge plus its width (4 + 72) and 47 its top plus its height (3 + 44).
    // Content x 32..72, y 5.5..13.5 becomes page x 4..44, y 33.5..41.5.
    return QRectF(76 - contentMm.right(), 47 - contentMm.bottom(), contentMm.width(), contentMm.height());
}

QRectF contentRectOf(const QRectF& pageMm)
{
    // A half-turn undoes itself, so the formula is the same as in pageRegionOf. Width and height
    // carry over, so a null rectangle still answers isNull after the conversion and missing ink
    // can be detected.
    return QRectF(76 - pageMm.right(), 47 - pageMm.bottom(), pageMm.width(), pageMm.height());
}

QString withoutBlanks(QString text)
{
    // Line breaks go as well as spaces, which turns the page into one run of characters. Expected
    // texts that contain spaces must pass through here too before they are searched for.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// QtPdf reads text that is turned by 180° from right to left; turned back, each line reads
// as it was drawn.
QString labelText(const PdfBytesDocument& document)
{
    QString text = withoutBlanks(document.pageText(0));
    // Reversing the whole run also reverses the order of the lines, which does not matter for a
    // search with contains. Single UTF-16 units are swapped, so the texts checked this way must
    // not need surrogate pairs.
    std::reverse(text.begin(), text.end());
    return text;
}

// Loads the label's four texts in a language, as the server sends them.
bool loadLabelTexts(const QString& lang, const QString& header, const QString& controlNoLabel, const QString& drawingNo,
                    const QString& quantity)
{
    // Texts of the language loaded before must not remain and hide a key that this load failed to
    // bring.
    AppText::clear();
    // The server lives only for this call. The loaded texts stay in AppText, so labels built later
    // need no server.
    FakeServer server;
    ScopedServerUrl url(server.baseUrl());
    const Json reply{{"status", "ok"},
                     {"translations",
                      {{"print_job_header", toStd(header)},
                       {"print_job_control_no_label", toStd(controlNoLabel)},
                       {"drawing_no", toStd(drawingNo)},
                       {"quantity", toStd(quantity)}}}};
    server.on("POST", QStringLiteral("/api/language_api.php"),
              FakeServer::Response::json(QByteArray::fromStdString(reply.dump())));
    // Waits for the load to finish while the server and its address are still in place, and
    // returns whether it succeeded.
    return awaitTask(AppText::load(lang, kLabelKeys));
}

// The wording that most tests here expect; captionsStayInTheirCells loads it again after each of
// its rows.
bool loadChineseLabelTexts()
{
    return loadLabelTexts(QStringLiteral("zh-TW"), QStringLiteral("製令單"), QStringLiteral("管制編號"),
                          QStringLiteral("圖號"), QStringLiteral("數量"));
}

} // namespace

// What the tests share lies outside this object, in AppText and in the installed printer and font
// source. The scoped fakes replace the latter two for the length of one test.
class JobLabelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure here stops QTest from running the other tests, so a missing font shows as one
        // clear message instead of many failed layouts.
        QVERIFY2(!localFontData(labelSystemFonts().pairs.constFirst().second.path).isEmpty(),
                 "the system CJK font (fonts-noto-cjk) is missing");
        QVERIFY(loadChineseLabelTexts());
    }

    // The texts outlive this object, so they are cleared for whatever runs next in the process.
    void cleanupTestCase() { AppText::clear(); }

    void payloadNeedsBothNumbers_data()
    {
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<QString>("jobNo");
        // The rows cover either number being blank and both being blank. The error names both
        // numbers in every case, so one expected text serves all rows.
        QTest::newRow("blank job number") << "C123"
                                          << "   ";
        QTest::newRow("empty control number") << ""
                                              << "J1";
        QTest::newRow("both blank") << "\t"
                                    << " ";
    }
    void payloadNeedsBothNumbers()
    {
        QFETCH(QString, controlNo);
        QFETCH(QString, jobNo);
        try {
            jobLabelPdfPayload(controlNo, jobNo);
            // Reached only when the payload was accepted; without it a missing exception would
            // pass unnoticed.
            QFAIL("no payload error");
        } catch (const std::invalid_argument& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("jobNo and controlNo must be non-empty after trim"));
        }
    }

    void payloadIsTrimmed()
    {
        // Spaces and tabs are removed at both ends, so the barcode and the job name are made from
        // the bare numbers.
        const JobLabelPdfPayload payload = jobLabelPdfPayload(QStringLiteral(" C123\t"), QStringLiteral("  J1 "));
        QCOMPARE(payload.controlNo(), QStringLiteral("C123"));
        QCOMPARE(payload.jobNo(), QStringLiteral("J1"));
    }

    void geometryIsComputedFromPoints()
    {
        const JobLabelPdfDebug debug = jobLabelPdfDebug();
        // Compared with == because QCOMPARE is fuzzy for doubles and would take 49.99999999999999
        // for 50. The exact digits matter, since they appear in the log lines that the print tests
        // compare.
        QVERIFY(debug.widthMm == 80.0);
        QVERIFY(debug.heightMm == 49.99999999999999);
        QVERIFY(debug.barcodeWidthMm == 64.0);
        QCOMPARE(qRound(debug.heightMm), 50);
    }

    void labelReadsBack()
    {
        const QByteArray pdf = buildJobLabelPdf(QStringLiteral("C123"), QStringLiteral("DWG-778-01"),
                                                localSystemFontPair(), QStringLiteral("J2024-001"), 120);
        const PdfBytesDocument document(pdf);
        QCOMPARE(document.pageCount(), 1);
        const QSizeF size = document.pageSizePt(0);
        // 80 mm are about 226.8 pt and 50 mm about 141.7 pt; half a point of slack is less than
        // 0.2 mm.
        QVERIFY2(qAbs(size.width() - 80 * 72 / 25.4) <= 0.5, qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - 50 * 72 / 25.4) <= 0.5, qPrintable(QString::number(size.height())));

        const QString text = labelText(document);
        // The colon between caption and value is the full-width one, also in the languages written
        // in Latin letters, as captionsStayInTheirCells shows.
        for (const QString& expected :
             {QStringLiteral("製令單"), QStringLiteral("管制編號"), QStringLiteral("J2024-001"),
              QStringLiteral("圖號：DWG-778-01"), QStringLiteral("數量：120")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        }
        // The control number is carried by the symbol only.
        QVERIFY(!text.contains(QLatin1String("C123")));

        const QImage page = document.renderPage(0, kDpi);
        // Saved before the barcode is read, so that the picture is there to look at when one of
        // the following checks fails.
        QVERIFY(page.save(artifactPath(QStringLiteral("job_label_300dpi.png"))));
        // The decoder gets the page as it is, still turned by 180°; a symbol of bars reads from
        // either end.
        const std::optional<DecodedBarcode> read = readBarcode(page);
        QVERIFY(read);
        QCOMPARE(read->format, QStringLiteral("Code128"));
        QCOMPARE(read->text, QStringLiteral("C123"));

        // The symbol is 64 × 12 mm, centred: content x 4..68 → page x 8..72, y 20..32 once turned.
        const QRectF symbol = inkMm(page, QRectF(0, 20.5, 80, 11));
        // 0.15 mm is just under two pixels at this resolution. The strip measured, y 20.5..31.5,
        // stays inside the height of the bars, so no other text can widen the result.
        QVERIFY2(qAbs(symbol.left() - 8) < 0.15 && qAbs(symbol.right() - 72) < 0.15,
                 qPrintable(QStringLiteral("%1..%2").arg(symbol.left()).arg(symbol.right())));
    }

    // Ink of each text in unturned content millimetres. The line boxes of the font are taller
    // than their bands, so the glyphs tell the alignment: a 20 pt header on the bottom of its
    // 14 mm cell ends near 12.6; a 16 pt quantity on the top of its band starting at 37.5
    // begins near 39.3 (centred it would begin near 38.2, at the bottom near 37.1).
    void textsSitWhereTheirBandsPutThem_data()
    {
        QTest::addColumn<QRectF>("searchedContent");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        // A negative value marks an edge that the row leaves open. Zero cannot serve for that,
        // because it is the expected left edge of two rows.
        const double any = -1;
        QTest::newRow("header, cell bottom-left") << QRectF(0, 0, 31, 14.5) << 0.0 << any << any << 12.6;
        QTest::newRow("control-number label, right") << QRectF(32, 0, 40, 5.5) << any << 72.0 << any << any;
        // The search starts at 36.9, above the band's own start at 37.5, so a quantity that sits
        // too high is still caught whole instead of being cut to a plausible position.
        QTest::newRow("quantity, band top-left") << QRectF(0, 36.9, 72, 8.5) << 0.0 << any << 39.3 << any;
    }
    void textsSitWhereTheirBandsPutThem()
    {
        QFETCH(QRectF, searchedContent);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(double, top);
        QFETCH(double, bottom);
        const PdfBytesDocument document(buildJobLabelPdf(QStringLiteral("C1"), QStringLiteral("D1"),
                                                         localSystemFontPair(), QStringLiteral("J1"), 120));
        // The searched region is turned onto the page, measured there, and the ink is turned back.
        // For the quantity row, content x 0..72, y 36.9..45.4 is searched at page x 4..76, y
        // 1.6..10.1.
        const QRectF ink = contentRectOf(inkMm(document.renderPage(0, kDpi), pageRegionOf(searchedContent)));
        const QString where =
            QStringLiteral("%1..%2 × %3..%4").arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom());
        // Without ink the converted rectangle would still have a position, at 76 and 47, so this
        // case is reported by itself before the edges are compared.
        QVERIFY2(!ink.isNull(), "no ink");
        QVERIFY2(left < 0 || qAbs(ink.left() - left) < 0.5, qPrintable(where));
        QVERIFY2(right < 0 || qAbs(ink.right() - right) < 0.5, qPrintable(where));
        // The slack has to stay well below the distance between alignments: top at 39.3 and
        // centred at 38.2 lie 1.1 mm apart, so 0.4 mm tells them from each other.
        QVERIFY2(top < 0 || qAbs(ink.top() - top) < 0.4, qPrintable(where));
        QVERIFY2(bottom < 0 || qAbs(ink.bottom() - bottom) < 0.4, qPrintable(where));
    }

    // The header and the control-number caption stay inside their cells in every language,
    // shrunk when long but still legible, and the job number beside them stays clear.
    void captionsStayInTheirCells_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("controlNoLabel");
        QTest::addColumn<QString>("drawingNo");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("zh-TW") << "zh-TW" << QStringLiteral("製令單") << QStringLiteral("管制編號")
                               << QStringLiteral("圖號") << QStringLiteral("數量");
        // The Vietnamese and Indonesian captions are much longer than the Chinese ones, which
        // makes them the rows that force shrinking.
        QTest::newRow("vi") << "vi" << QStringLiteral("Phiếu lệnh sản xuất") << QStringLiteral("Số kiểm soát sản xuất")
                            << QStringLiteral("Số bản vẽ") << QStringLiteral("Số lượng");
        QTest::newRow("id") << "id" << QStringLiteral("Surat Perintah Kerja")
                            << QStringLiteral("Nomor Kontrol Produksi") << QStringLiteral("Nomor Gambar")
                            << QStringLiteral("Jumlah");
        // Too long even at the smallest size: cut at the cell's edge.
        QTest::newRow("id, longer wording") << "id" << QStringLiteral("Surat Perintah Kerja Produksi Mesin")
                                            << QStringLiteral("Nomor Kontrol Produksi Pesanan Kerja")
                                            << QStringLiteral("Nomor Gambar") << QStringLiteral("Jumlah");
    }
    void captionsStayInTheirCells()
    {
        QFETCH(QString, lang);
        QFETCH(QString, header);
        QFETCH(QString, controlNoLabel);
        QFETCH(QString, drawingNo);
        QFETCH(QString, quantity);
        QVERIFY(loadLabelTexts(lang, header, controlNoLabel, drawingNo, quantity));
        // The guard runs on every way out from here on, also when a failed check returns early, so
        // the following tests find the Chinese texts again.
        const auto restore = qScopeGuard([] { loadChineseLabelTexts(); });

        const PdfBytesDocument document(buildJobLabelPdf(QStringLiteral("C123"), QStringLiteral("DWG-778-01"),
                                                         localSystemFontPair(), QStringLiteral("J2024-001"), 120));
        const QImage page = document.renderPage(0, kDpi);
        // The row name becomes part of a file name: "id, longer wording" turns into
        // id_longer_wording.
        const QString tag =
            QString::fromUtf8(QTest::currentDataTag()).remove(QLatin1Char(',')).replace(QLatin1Char(' '), u'_');
        QVERIFY(page.save(artifactPath(QStringLiteral("job_label_%1_300dpi.png").arg(tag))));

        // Searched well beyond each cell, up to the page's edge, but clear of the other texts.
        const QRectF headerInk = contentRectOf(inkMm(page, pageRegionOf(QRectF(-4, -3, 36, 17.5))));
        // Content x 30.5..76, y -3..6.5 is page x 0..45.5, y 40.5..50, so the search reaches the
        // corner of the page. The start at 30.5 lies in the 2 mm gap between the header cell,
        // which ends at 30, and the caption cell, which begins at 32.
        const QRectF captionInk = contentRectOf(inkMm(page, pageRegionOf(QRectF(30.5, -3, 45.5, 9.5))));
        // Starts 1 mm below the top of the job number's cell, to keep the caption above it out of
        // the measurement.
        const QRectF jobNumberInk = contentRectOf(inkMm(page, pageRegionOf(QRectF(30.5, 6.5, 45.5, 8))));
        // Missing ink counts as outside, so a caption that vanished cannot pass as one that fits.
        // The slack of 0.1 mm allows for the soft edge pixels of the rendering.
        const auto within = [](const QRectF& ink, const QRectF& cell) {
            return !ink.isNull() && ink.left() >= cell.left() - 0.1 && ink.right() <= cell.right() + 0.1
                && ink.top() >= cell.top() - 0.1 && ink.bottom() <= cell.bottom() + 0.1;
        };
        const auto where = [](const QRectF& ink) {
            return QStringLiteral("%1..%2 × %3..%4").arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom());
        };
        // The cells as left, top, width and height in content millimetres. The caption and the job
        // number share one column of 40 mm, the number directly below the caption.
        QVERIFY2(within(headerInk, QRectF(0, 0, 30, 14)), qPrintable(where(headerInk)));
        QVERIFY2(within(captionInk, QRectF(32, 0, 40, 5.5)), qPrintable(where(captionInk)));
        QVERIFY2(within(jobNumberInk, QRectF(32, 5.5, 40, 8)), qPrintable(where(jobNumberInk)));
        // Still legible: the shrunk letters stand at least 1.8 mm high, the job number unshrunk.
        QVERIFY2(headerInk.height() > 1.8, qPrintable(where(headerInk)));
        QVERIFY2(captionInk.height() > 1.8, qPrintable(where(captionInk)));
        // Characters of 18 pt stand about 4.6 mm high, so more than 4.3 mm means that a long
        // caption did not make the job number smaller.
        QVERIFY2(jobNumberInk.height() > 4.3, qPrintable(where(jobNumberInk)));

        const QString text = labelText(document);
        // The whole wording is expected even in the row whose captions are cut at the cell's edge:
        // the cut hides ink, but the text in the PDF stays complete.
        for (const QString& expected :
             {withoutBlanks(header), withoutBlanks(controlNoLabel), QStringLiteral("J2024-001"),
              withoutBlanks(drawingNo) + QStringLiteral("：DWG-778-01"),
              withoutBlanks(quantity) + QStringLiteral("：120")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
        }
    }

    void jobNumberShrinksOnlyWhenLong_data()
    {
        QTest::addColumn<QString>("jobNo");
        QTest::addColumn<bool>("isLong");
        QTest::newRow("short") << "A12" << false;
        // At 18 pt these 25 characters would be far wider than the 40 mm box.
        QTest::newRow("long") << "JOB-2024-0001234567-REV-B" << true;
    }
    void jobNumberShrinksOnlyWhenLong()
    {
        QFETCH(QString, jobNo);
        QFETCH(bool, isLong);
        const PdfBytesDocument document(
            buildJobLabelPdf(QStringLiteral("C1"), QStringLiteral("D1"), localSystemFontPair(), jobNo, 1));
        const QImage page = document.renderPage(0, kDpi);
        if (isLong) {
            page.save(artifactPath(QStringLiteral("job_label_long_job_number_300dpi.png")));
        }
        // The region reaches from page x 0 to 46 while the box covers 4 to 44, so a number that
        // runs over either side is seen.
        const QRectF ink = inkMm(page, kJobNumberRegion);
        // Right-aligned in the unturned box, so its end sits at the box's edge at page x 4.
        QVERIFY2(ink.left() >= 3.9 && ink.left() < 4.6, qPrintable(QString::number(ink.left())));
        // 44 is the box's left edge once turned, so this is the side on which a number too long
        // for the box would run over.
        QVERIFY(ink.right() <= 44.1);
        // Capital letters and digits of 18 pt stand about 4.6 mm high; shrunk ones less.
        QCOMPARE(ink.height() > 4.3, !isLong);
        // A shrunk number must still use nearly the whole 40 mm, which rules out shrinking it
        // further than needed.
        if (isLong) {
            QVERIFY2(ink.width() > 39, qPrintable(QString::number(ink.width())));
        }
    }

    void drawingNumberFillsTheRestOfItsLineWhenLong_data()
    {
        QTest::addColumn<QString>("drawingNo");
        QTest::addColumn<bool>("isLong");
        QTest::newRow("short") << "DWG-1" << false;
        QTest::newRow("long") << "DWG-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789" << true;
    }
    void drawingNumberFillsTheRestOfItsLineWhenLong()
    {
        QFETCH(QString, drawingNo);
        QFETCH(bool, isLong);
        const PdfBytesDocument document(
            buildJobLabelPdf(QStringLiteral("C1"), drawingNo, localSystemFontPair(), QStringLiteral("J1"), 1));
        const QImage page = document.renderPage(0, kDpi);
        if (isLong) {
            page.save(artifactPath(QStringLiteral("job_label_long_drawing_number_300dpi.png")));
        }
        // Searched over the full width of the page, so ink outside the content box at 4..76 would
        // show.
        const QRectF ink = inkMm(page, kDrawingLineRegion);
        // The line starts at the content's left edge (page x 76 once turned) and never passes its right edge.
        QVERIFY2(ink.right() <= 76.1 && ink.right() > 75, qPrintable(QString::number(ink.right())));
        QVERIFY2(ink.left() >= 3.9, qPrintable(QString::number(ink.left())));
        // The far end of the line lies at page x 4. Only the long number comes within 0.8 mm of
        // it; the short one stops well before.
        QCOMPARE(ink.left() < 4.8, isLong);
        // The number has to be complete in the text, so a long one may be made smaller but not
        // shortened.
        QVERIFY(labelText(document).contains(drawingNo));
    }

    void controlNumberCode128CannotCarryFailsBeforeAnything()
    {
        ScopedFakePdfPrinter printer;
        ScopedFakeFontSource source;
        StdoutCapture capture;
        // Code 128 has no symbols for Chinese characters, so this control number passes the blank
        // check and fails at the barcode.
        QVERIFY_THROWS_EXCEPTION(
            BarcodeError,
            awaitTask(printJobLabel(QStringLiteral("工單1"), QStringLiteral("D1"), QStringLiteral("J1"), 1)));
        // The log, the printer and the font source stand for the steps of printing. All three
        // being untouched shows that the barcode is checked before the first of them.
        QVERIFY(capture.lines().isEmpty());
        QVERIFY(printer->jobs.isEmpty());
        QVERIFY(source->requestedWeights.isEmpty());
    }

    void blankJobNumberFailsBeforeAnything()
    {
        ScopedFakePdfPrinter printer;
        ScopedFakeFontSource source;
        StdoutCapture capture;
        try {
            // Two blanks are empty after trimming, so this is the same error that
            // jobLabelPdfPayload throws when called directly.
            awaitTask(printJobLabel(QStringLiteral("C123"), QStringLiteral("D1"), QStringLiteral("  "), 1));
            QFAIL("no payload error");
        } catch (const std::invalid_argument& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("jobNo and controlNo must be non-empty after trim"));
        }
        QVERIFY(capture.lines().isEmpty());
        QVERIFY(printer->jobs.isEmpty());
        QVERIFY(source->requestedWeights.isEmpty());
    }

    // Offline: the web fonts fail in order and the label is set in the system fonts; the
    // bold member carries every text.
    void offlineLabelIsPrintedInTheSystemFonts_data()
    {
        QTest::addColumn<bool>("withBoldFile");
        QTest::addColumn<QString>("embedded");
        QTest::addColumn<QString>("absent");
        // With a bold file the label embeds that one alone. Without it the regular file takes the
        // bold role, so the label is still printed.
        QTest::newRow("regular and bold files") << true << "NotoSansCJKtc-Bold"
                                                << "NotoSansCJKtc-Regular";
        QTest::newRow("regular file only") << false << "NotoSansCJKtc-Regular"
                                           << "NotoSansCJKtc-Bold";
    }
    void offlineLabelIsPrintedInTheSystemFonts()
    {
        QFETCH(bool, withBoldFile);
        QFETCH(QString, embedded);
        QFETCH(QString, absent);
        ScopedFakePdfPrinter printer;
        printer->printed = false; // a cancelled dialog is not reported
        ScopedFakeFontSource source;
        // Only the system font files are offered. The requests for web fonts still fail, which is
        // what being offline means here.
        offerLabelSystemFonts(*source, withBoldFile);

        StdoutCapture capture;
        // QTest fails the test when an announced message does not come, so this also checks the
        // debug line. The numbers in it are already trimmed.
        QTest::ignoreMessage(QtDebugMsg, "JobLabel PDF 80.0 × 49.99999999999999 mm jobNo=J1 controlNo=C123");
        const JobLabelPdfDebug debug =
            awaitTask(printJobLabel(QStringLiteral(" C123 "), QStringLiteral("DWG-9"), QStringLiteral(" J1 "), 7));
        // The order counts: the size line comes before any font is requested, then ExtraBold is
        // tried, then Bold. No further line follows, because the system fonts succeed.
        QCOMPARE(
            capture.lines(),
            QStringList(
                {"JobLabel PDF widthMm=80.0 heightMm=49.99999999999999 barcodeWidthMm=64.0 jobNo=J1 controlNo=C123",
                 "Job-order ExtraBold failed: FontDownloadError", "Job-order Bold failed: FontDownloadError"}));
        QVERIFY(debug.heightMm == 49.99999999999999);

        QCOMPARE(printer->jobs.size(), 1);
        const FakePdfPrinter::Job& job = printer->jobs.constFirst();
        QCOMPARE(job.jobName, QStringLiteral("TovraJobLabel_C123"));
        // The paper is 50 mm wide and 80 mm high, while the label's own page is 80 by 50, so
        // printing has to fit a wide page onto upright paper.
        QCOMPARE(job.format, (PdfPageFormat{50, 80, QMarginsF(0, 0, 0, 0)}));
        // A font embedded as a subset has a tag and a plus sign before its name, so the plain and
        // the tagged form are both accepted.
        QVERIFY(job.pdf.contains(("/BaseFont /" + embedded).toLatin1())
                || job.pdf.contains(("+" + embedded + "\n").toLatin1()));
        QVERIFY(!job.pdf.contains(absent.toLatin1()));
        const PdfBytesDocument document(job.pdf);
        QVERIFY(labelText(document).contains(QStringLiteral("數量：7")));
    }

    // The bytes handed to the dialog are the label as built and what reaches the paper.
    void printedBytesAreTheBuiltLabelAndWhatThePrinterGets()
    {
        ScopedFakePdfPrinter printer;
        ScopedFakeFontSource source;
        offerLabelSystemFonts(*source, true);
        StdoutCapture capture;
        awaitTask(printJobLabel(QStringLiteral("C123"), QStringLiteral("DWG-9"), QStringLiteral("J1"), 7));
        QCOMPARE(printer->jobs.size(), 1);
        const FakePdfPrinter::Job job = printer->jobs.constFirst();

        const PdfBytesDocument built(buildJobLabelPdf(QStringLiteral("C123"), QStringLiteral("DWG-9"),
                                                      localSystemFontPair(), QStringLiteral("J1"), 7));
        const PdfBytesDocument printed(job.pdf);
        // Pictures are compared instead of bytes, because two PDFs built at different moments
        // differ in their creation date.
        QCOMPARE(printed.renderPage(0, 150), built.renderPage(0, 150));

        // The printer is replaced by a PDF writer with the page layout of the job, so the result
        // on paper can be rendered and read like the label itself.
        QBuffer paper;
        paper.open(QIODevice::WriteOnly);
        {
            // The writer is gone at the end of this block, before its bytes are read, so the PDF
            // is finished by then.
            QPdfWriter writer(&paper);
            writer.setResolution(300);
            writer.setPageLayout(job.format.pageLayout());
            printPdfPages(job.pdf, writer);
        }
        const PdfBytesDocument onPaper(paper.data());
        QVERIFY(qAbs(onPaper.pageSizePt(0).width() - job.format.widthPt()) <= 0.5);
        const QImage sheet = onPaper.renderPage(0, kDpi);
        sheet.save(artifactPath(QStringLiteral("job_label_on_50x80_paper_300dpi.png")));
        // Reading the barcode from the sheet shows that it survives being placed on the paper.
        const std::optional<DecodedBarcode> read = readBarcode(sheet);
        QVERIFY(read);
        QCOMPARE(read->text, QStringLiteral("C123"));
    }

    // Every label of a row is the same document but for its creation time.
    void tenLabelsInARowAreTheSame()
    {
        ScopedFakePdfPrinter printer;
        ScopedFakeFontSource source;
        offerLabelSystemFonts(*source, true);
        StdoutCapture capture;
        for (int label = 1; label <= 10; ++label) {
            // One announcement covers one message, so it has to be repeated for every label.
            QTest::ignoreMessage(QtDebugMsg, "JobLabel PDF 80.0 × 49.99999999999999 mm jobNo=J1 controlNo=C123");
            awaitTask(printJobLabel(QStringLiteral("C123"), QStringLiteral("DWG-9"), QStringLiteral("J1"), 7));
        }
        QCOMPARE(printer->jobs.size(), 10);
        const QByteArray first = pdfWithoutCreationDate(printer->jobs.constFirst().pdf);
        for (const FakePdfPrinter::Job& job : printer->jobs) {
            QCOMPARE(pdfWithoutCreationDate(job.pdf), first);
        }
        // Ten labels cause two file reads, the regular and the bold file, so the fonts loaded for
        // the first label serve the other nine.
        QCOMPARE(source->fileReads().size(), 2);
    }

    // The system's own source maps its files instead of reading them: the label is the one
    // that fonts from the whole files give.
    void labelInMappedSystemFontsIsTheLabelInWholeFiles()
    {
        FontSource::install(nullptr);
        StdoutCapture capture;
        // Loaded the way printing does it, through the installed source, while localSystemFontPair
        // supplies the fonts to compare with.
        const JobLabelFontPair mapped = awaitTask(loadJobOrderLabelFontPair());
        const QByteArray label = buildJobLabelPdf(QStringLiteral("C123"), QStringLiteral("DWG-778-01"), mapped,
                                                  QStringLiteral("J2024-001"), 120);
        const QByteArray fromWholeFiles = buildJobLabelPdf(QStringLiteral("C123"), QStringLiteral("DWG-778-01"),
                                                           localSystemFontPair(), QStringLiteral("J2024-001"), 120);
        QCOMPARE(pdfWithoutCreationDate(label), pdfWithoutCreationDate(fromWholeFiles));
        FontSource::install(nullptr);
    }

    void withoutAnyFontTheLabelFails()
    {
        ScopedFakePdfPrinter printer;
        ScopedFakeFontSource source;
        StdoutCapture capture;
        QVERIFY_THROWS_EXCEPTION(
            FontDownloadError,
            awaitTask(printJobLabel(QStringLiteral("C123"), QStringLiteral("D1"), QStringLiteral("J1"), 1)));
        // The first line is the size line, which is written before the fonts are loaded. The last
        // one appears only when the system fonts fail after both web fonts.
        QCOMPARE(
            capture.lines().mid(1),
            QStringList({"Job-order ExtraBold failed: FontDownloadError", "Job-order Bold failed: FontDownloadError",
                         "Job label PDF fonts failed: FontDownloadError"}));
        QVERIFY(printer->jobs.isEmpty());
    }

    void failingPrintDialogReachesTheCaller()
    {
        ScopedFakePdfPrinter printer;
        printer->failure = QStringLiteral("no printer");
        ScopedFakeFontSource source;
        offerLabelSystemFonts(*source, true);
        StdoutCapture capture;
        QVERIFY_THROWS_EXCEPTION(
            PrintError,
            awaitTask(printJobLabel(QStringLiteral("C123"), QStringLiteral("D1"), QStringLiteral("J1"), 1)));
        // The job was handed over once before the failure, so the error comes from the dialog and
        // the printing is not tried again.
        QCOMPARE(printer->jobs.size(), 1);
    }
};

TOVRA_TEST(JobLabelTest)
#include "job_label_test.moc"
