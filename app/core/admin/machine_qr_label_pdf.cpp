/*
 * Draws one machine label as a PDF through the page callback of buildLabelPdf. The page box is cut
 * into a text column, a gap and a QR column; the title hangs from the top of the text column,
 * while the name and the code are stacked upwards from its bottom. The symbol is encoded before
 * the page is begun, so a payload that cannot be encoded fails before anything is drawn.
 */
#include "core/admin/machine_qr_label_pdf.h"

#include "core/jobs/label_page.h"
#include "core/platform/barcode.h"
#include "core/platform/pdf_document_builder.h"
#include "core/platform/pdf_layout.h"

namespace {

// Serves both as the width of the right column and as the side of the symbol, so the square fills
// that column exactly; the text column takes whatever width remains.
constexpr double kMachineLabelQrSideMm = 28;
constexpr double kMachineLabelGapMm = 2;
constexpr double kNameCodeGapMm = 0.5;

PdfTextStyle boldText(const PdfFont& font, double sizePt, Qt::Alignment alignment, int maxLines)
{
    PdfTextStyle style;
    style.font = font;
    style.sizePt = sizePt;
    style.alignment = alignment;
    style.maxLines = maxLines;
    return style;
}

} // namespace

const QStringList& machineQrLabelTextKeys()
{
    static const QStringList keys{QStringLiteral("app_title"), QStringLiteral("machine_qr")};
    return keys;
}

QByteArray buildMachineQrLabelPdf(JobLabelFontPair fonts, MachineQrLabel label, AppTextSnapshot texts)
{
    const BarcodeSymbol symbol = BarcodeSymbol::qrCode(label.payload, BarcodeSymbol::QrErrorCorrection::Low);
    const PdfFont& font = fonts.bold;
    return buildLabelPdf(QStringLiteral("TovraMachineQr"), [&](PdfDocumentBuilder& pdf, const QRectF& box) {
        const QList<QRectF> columns = splitColumns(box, {kPdfRemaining, kMachineLabelGapMm, kMachineLabelQrSideMm});
        const QRectF text = columns[0];
        const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
        const Qt::Alignment bottomLeft = Qt::AlignLeft | Qt::AlignBottom;
        pdf.drawText(text, texts.get(QStringLiteral("app_title")), boldText(font, 14, topLeft, 0));
        // The code stands on the bottom edge and the name on top of it, both wrapping freely.
        const PdfTextStyle codeStyle = boldText(font, 14, bottomLeft, 0);
        pdf.drawText(text, label.machineCode, codeStyle);
        // Must be measured with the same width and style as the drawing above, or the name would
        // overlap the code. In a box 40 high with a code 6 high, the name box is 40 - 6 - 0.5 =
        // 33.5 high.
        const double codeHeight = pdf.wrappedTextHeight(text.width(), label.machineCode, codeStyle);
        const QRectF nameBox(text.left(), text.top(), text.width(), text.height() - codeHeight - kNameCodeGapMm);
        pdf.drawText(nameBox, label.displayName, boldText(font, 15, bottomLeft, 0));

        const QRectF right = columns[2];
        // The caption gets only the height above the symbol and a single line, which keeps it
        // clear of the QR.
        pdf.drawText(QRectF(right.left(), right.top(), right.width(), right.height() - kMachineLabelQrSideMm),
                     texts.get(QStringLiteral("machine_qr")), boldText(font, 14, Qt::AlignRight | Qt::AlignTop, 1));
        pdf.drawBarcode(
            QRectF(right.left(), right.bottom() - kMachineLabelQrSideMm, kMachineLabelQrSideMm, kMachineLabelQrSideMm),
            symbol);
    });
}
