#include "core/platform/barcode.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_document_builder.h"
#include "core/platform/pdf_page_printing.h"
#include "core/platform/pdf_printer.h"
#include "support/barcode_reading.h"
#include "support/image_ink.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTest>

namespace {

// A page with a Code 128 symbol filling its left half, for telling where it went.
QByteArray sourcePdf(const PdfPageFormat& format, int pages)
{
    PdfDocumentBuilder pdf(format);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            pdf.newPage();
        }
        pdf.drawBarcode(QRectF(2, 2, format.widthMm / 2 - 2, format.heightMm - 4),
                        BarcodeSymbol::code128(QStringLiteral("P%1").arg(page + 1)));
    }
    return pdf.finish();
}

// Prints onto paper that is itself a PDF, so the result can be read back.
QByteArray printedOnto(const QByteArray& pdf, const PdfPageFormat& paper, const QList<int>& pages = {},
                       const std::function<void(int, int)>& printed = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(paper.pageLayout());
        printPdfPages(pdf, writer, pages, printed);
    }
    return buffer.data();
}

} // namespace

class PdfPagePrintingTest : public QObject {
    Q_OBJECT
private slots:
    void landscapeLabelIsTurnedOntoPortraitStock()
    {
        const PdfPageFormat label{80, 50, QMarginsF()};
        const PdfPageFormat paper{50, 80, QMarginsF()};
        const PdfBytesDocument printed(printedOnto(sourcePdf(label, 1), paper));
        QCOMPARE(printed.pageCount(), 1);
        QVERIFY(qAbs(printed.pageSizePt(0).width() - paper.widthPt()) <= 0.5);

        const QImage page = printed.renderPage(0, 300);
        const std::optional<DecodedBarcode> read = readBarcode(page);
        QVERIFY(read);
        QCOMPARE(read->text, QStringLiteral("P1"));
        // Turned a quarter clockwise: the label's left half is now the paper's upper half.
        const QRect ink = inkBounds(page);
        QVERIFY2(ink.bottom() < page.height() / 2 + 5, qPrintable(QString::number(ink.bottom())));
        QVERIFY(ink.height() > page.height() / 2 - 60);
    }

    void pageOfThePapersOrientationIsNotTurnedAndEveryPagePrints()
    {
        const PdfPageFormat voucher{210, 148, QMarginsF()};
        const PdfBytesDocument printed(printedOnto(sourcePdf(voucher, 2), voucher));
        QCOMPARE(printed.pageCount(), 2);
        for (int page = 0; page < 2; ++page) {
            const QImage image = printed.renderPage(page, 150);
            const QRect ink = inkBounds(image);
            QVERIFY(ink.right() < image.width() / 2 + 5);
            const std::optional<DecodedBarcode> read = readBarcode(image);
            QVERIFY(read);
            QCOMPARE(read->text, QStringLiteral("P%1").arg(page + 1));
        }
    }

    // A label on a sheet of Letter (a printer that kept its own paper) keeps its size, centred.
    void aPageIsNeverEnlargedOntoLargerPaper()
    {
        const PdfPageFormat label{50, 80, QMarginsF()};
        const PdfPageFormat letter{215.9, 279.4, QMarginsF()};
        const PdfBytesDocument printed(printedOnto(sourcePdf(label, 1), letter));
        const QImage page = printed.renderPage(0, 300);
        const QRectF ink = inkBoundsMm(page, QRectF(0, 0, letter.widthMm, letter.heightMm), 300);
        // The symbol's box, 23 × 76 mm at 2 mm from the label's corner, with the label centred.
        const QRectF symbolBox((letter.widthMm - 50) / 2 + 2, (letter.heightMm - 80) / 2 + 2, 23, 76);
        QVERIFY2(
            qAbs(ink.height() - 76) < 1 && symbolBox.adjusted(-1, -1, 1, 1).contains(ink),
            qPrintable(
                QStringLiteral("%1 %2 %3 x %4").arg(ink.left()).arg(ink.top()).arg(ink.width()).arg(ink.height())));
    }

    // The range and copies of the dialog: the pages listed, in order, each reported when done;
    // the pictures are stored losslessly, never as JPEG.
    void chosenPagesPrintInOrderLosslessly()
    {
        const PdfPageFormat label{80, 50, QMarginsF()};
        QList<std::pair<int, int>> reported;
        const QByteArray bytes = printedOnto(sourcePdf(label, 3), label, {2, 0, 2}, [&](int done, int total) {
            reported.append({done, total});
        });
        QVERIFY(!bytes.contains("/DCTDecode"));
        const PdfBytesDocument printed(bytes);
        QCOMPARE(printed.pageCount(), 3);
        const QStringList expected{QStringLiteral("P3"), QStringLiteral("P1"), QStringLiteral("P3")};
        for (int page = 0; page < 3; ++page) {
            const std::optional<DecodedBarcode> read = readBarcode(printed.renderPage(page, 203));
            QVERIFY(read);
            QCOMPARE(read->text, expected.at(page));
        }
        QCOMPARE(reported, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    }

    void aPageOutsideTheDocumentIsRefused()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QVERIFY_THROWS_EXCEPTION(PrintError,
                                 printPdfPages(sourcePdf(PdfPageFormat{80, 50, QMarginsF()}, 1), writer, {1}));
    }

    void bytesThatAreNoPdfAreRefused()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QVERIFY_THROWS_EXCEPTION(PdfReadError, printPdfPages(QByteArray("not a pdf"), writer));
    }
};

TOVRA_TEST(PdfPagePrintingTest)
#include "pdf_page_printing_test.moc"
