/*
 * Builds label PDFs from control numbers, renders the pages at 600 dpi and reads them back as a
 * printed label would be read: barcodes are decoded and the edges of the ink are measured in
 * millimetres. The pages are turned by 180 degrees first, as they are laid out upside down. A fake
 * font source stands in for the fonts and records what was asked of it, so the tests also show
 * that web fonts are not needed and that bad input is refused before a font is read.
 */
#include "core/outsource/outsource_document_error.h"
#include "core/outsource/outsource_label_pdf.h"
#include "core/platform/barcode.h"
#include "core/platform/helvetica_metric_font.h"
#include "core/platform/pdf_bytes_document.h"
#include "support/artifacts.h"
#include "support/await.h"
#include "support/barcode_reading.h"
#include "support/fake_font_source.h"
#include "support/image_ink.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// 600 dpi is about 23.6 pixels to a millimetre, so the tolerance of 0.2 mm used below is nearly
// five pixels.
constexpr double kLabelDpi = 600;

// The Helvetica stand-in of this machine, and no web font at all.
void offerHelveticaStandIn(FakeFontSource& source)
{
    // The first file of the list is the one offered, and initTestCase checks that same file.
    const QString path = helveticaMetricFontFiles().constFirst().path;
    source.files.insert(path, localFontData(path));
}

// A label page as it comes out of the printer, turned back: the first label on top.
QImage turnedBack(const PdfBytesDocument& document, int page)
{
    return document.renderPage(page, kLabelDpi).transformed(QTransform().rotate(180));
}

// Cuts a strip over the full width of the page. At 600 dpi a height of 19.9 mm becomes 470 pixels.
QImage band(const QImage& page, double topMm, double heightMm)
{
    const double perMm = pixelsPerMm(kLabelDpi);
    return page.copy(QRect(0, qRound(topMm * perMm), page.width(), qRound(heightMm * perMm)));
}

// A barcode of another kind counts as unread, so a label that changed its symbology would fail
// even if its text were right.
std::optional<QString> decoded(const QImage& image)
{
    const std::optional<DecodedBarcode> read = readBarcode(image);
    if (!read || read->format != QLatin1String("Code128")) {
        return std::nullopt;
    }
    return read->text;
}

} // namespace

class OutsourceLabelPdfTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other tests and skips them if it fails, so a missing font is
    // reported once and by name.
    void initTestCase()
    {
        QVERIFY2(!localFontData(helveticaMetricFontFiles().constFirst().path).isEmpty(),
                 "Liberation Sans (fonts-liberation2) is missing");
    }

    // Built while the web fonts fail: the labels never ask for them.
    void twoLabelsAPageReadBack()
    {
        ScopedFakeFontSource source;
        offerHelveticaStandIn(*source);
        // " A1 " loses its blanks and the empty value is dropped. That leaves A1, B2 and C3, which
        // at two labels a page make two pages.
        const PdfBytesDocument document(awaitTask(
            buildOutsourceLabelPdf({QStringLiteral(" A1 "), QStringLiteral("B2"), QString(), QStringLiteral("C3")})));
        QVERIFY(source->requestedWeights.isEmpty());
        QCOMPARE(document.pageCount(), 2);
        for (int page = 0; page < 2; ++page) {
            const QSizeF size = document.pageSizePt(page);
            // In points, at 72 to the inch: 226.77 is 80 mm and 113.39 is 40 mm.
            QVERIFY2(qAbs(size.width() - 226.77) <= 0.5 && qAbs(size.height() - 113.39) <= 0.5,
                     qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
        }

        const QImage first = turnedBack(document, 0);
        // Saved before the measurements, so the picture is there to look at when one of them
        // fails.
        QVERIFY(first.save(artifactPath(QStringLiteral("outsource_label_600dpi.png"))));
        // Label area y 2..38 mm: the first block 2..19.8, the rule, the second block to 37.7.
        QCOMPARE(decoded(band(first, 0, 19.9)), std::optional<QString>(QStringLiteral("A1")));
        // The two strips leave out 19.9 to 20.1 mm, so each holds a single barcode and the reader
        // cannot pick up the other one.
        QCOMPARE(decoded(band(first, 20.1, 19.9)), std::optional<QString>(QStringLiteral("B2")));
        // The window is half a millimetre high and reaches across the page, so the bounds give the
        // two ends of the rule. It is 56 mm long and centred: (80 - 56) / 2 = 12, and 12 + 56 =
        // 68.
        const QRectF rule = inkBoundsMm(first, QRectF(0, 19.7, 80, 0.5), kLabelDpi);
        QVERIFY(!rule.isNull());
        QVERIFY2(qAbs(rule.left() - 12) < 0.2 && qAbs(rule.right() - 68) < 0.2,
                 qPrintable(QStringLiteral("%1..%2").arg(rule.left()).arg(rule.right())));
        // The 48 mm symbol is centred on the page; nothing in the 10 mm margins of the box.
        const QRectF symbol = inkBoundsMm(first, QRectF(0, 2, 80, 13), kLabelDpi);
        // (80 - 48) / 2 = 16 on the left, and 16 + 48 = 64 on the right.
        QVERIFY2(qAbs(symbol.left() - 16) < 0.2 && qAbs(symbol.right() - 64) < 0.2,
                 qPrintable(QStringLiteral("%1..%2").arg(symbol.left()).arg(symbol.right())));
        // Stops 0.3 mm short of the rule's left end at 12 mm, so a small shift within the
        // tolerance is not taken for ink in the margin.
        QVERIFY(inkBoundsMm(first, QRectF(0, 0, 11.7, 40), kLabelDpi).isNull());
        QVERIFY(inkBoundsMm(first, QRectF(68.3, 0, 11.7, 40), kLabelDpi).isNull());

        const QImage second = turnedBack(document, 1);
        QCOMPARE(decoded(band(second, 0, 19.9)), std::optional<QString>(QStringLiteral("C3")));
        // The page holds a single label, so neither the rule nor a second block may be drawn. The
        // window covers the rest of the page, 19.7 + 20.3 = 40 mm.
        QVERIFY(inkBoundsMm(second, QRectF(0, 19.7, 80, 20.3), kLabelDpi).isNull());
    }

    void blankValuesAreDroppedBeforeCounting_data()
    {
        QTest::addColumn<QStringList>("values");
        // Two values go in and none is left after the blanks are dropped, so this fails just like
        // the empty list.
        QTest::newRow("only blanks") << QStringList({" ", ""});
        QTest::newRow("none") << QStringList();
        QStringList tooMany;
        // One more than the 500 that are allowed, and none of them blank.
        for (int i = 0; i < 501; ++i) {
            tooMany.append(QStringLiteral("C%1").arg(i));
        }
        QTest::newRow("501") << tooMany;
    }
    void blankValuesAreDroppedBeforeCounting()
    {
        QFETCH(QStringList, values);
        ScopedFakeFontSource source;
        try {
            awaitTask(buildOutsourceLabelPdf(values));
            QFAIL("no argument error");
        } catch (const OutsourceDocumentArgumentError& error) {
            QCOMPARE(error.name(), QStringLiteral("controlNumbers"));
            QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("must contain 1 to 500 values")));
        }
        // The number of values is checked before a font file is read.
        QVERIFY(source->fileReads().isEmpty());
    }

    void aValueCode128CannotCarryIsNamed()
    {
        ScopedFakeFontSource source;
        // A font is on offer, so the failure below cannot come from a missing one.
        offerHelveticaStandIn(*source);
        try {
            // The first value is fine, so the message has to name the second and not merely say
            // that the labels failed.
            awaitTask(buildOutsourceLabelPdf({QStringLiteral("C1"), QStringLiteral(u"製令7")}));
            QFAIL("no barcode error");
        } catch (const BarcodeError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral(u"\"製令7\"")), error.what());
        }
        // The values are encoded before the font is fetched: a bad one costs no font read.
        QVERIFY(source->fileReads().isEmpty());
    }
};

TOVRA_TEST(OutsourceLabelPdfTest)
#include "outsource_label_pdf_test.moc"
