/*
 * Builds the one-page labels and hands them to the print dialog. The page is drawn 80 mm wide and
 * 50 mm high, while the dialog gets the same paper with its sides swapped.
 */
#include "core/jobs/label_page.h"

#include "core/platform/pdf_document_builder.h"
#include "core/platform/pdf_printer.h"

PdfPageFormat labelPageFormat()
{
    return PdfPageFormat{80, 50, QMarginsF(4, 3, 4, 3)};
}

PdfPageFormat labelPrintFormat()
{
    return PdfPageFormat{50, 80, QMarginsF(0, 0, 0, 0)};
}

QByteArray buildLabelPdf(const QString& title,
                         const std::function<void(PdfDocumentBuilder& pdf, const QRectF& box)>& draw)
{
    PdfDocumentBuilder pdf(labelPageFormat(), title);
    // Everything must be drawn before finish() takes the bytes.
    pdf.drawTurned(pdf.contentBox(), 180, [&](const QRectF& box) { draw(pdf, box); });
    return pdf.finish();
}

QCoro::Task<void> printLabelPdf(QByteArray pdf, QString jobName)
{
    co_await PdfPrinter::instance().print(std::move(pdf), labelPrintFormat(), std::move(jobName));
}
