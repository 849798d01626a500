#include "core/platform/barcode.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_document_builder.h"
#include "core/platform/pdf_page_printing.h"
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
QByteArray printedOnto(const QByteArray& pdf, const PdfPageFormat& paper)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(paper.pageLayout());
        printPdfPages(pdf, writer);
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
