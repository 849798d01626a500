/*
 * Draws the work-order label as a PDF: a header, a barcode, the drawing number and the quantity,
 * stacked in bands of fixed height. The shorter buildJobLabelPdf takes a snapshot of the
 * translated captions and hands over to the longer one, which reads its captions from that
 * snapshot alone. The bars encode the control number, while the number in the header is `jobNo`.
 * Both are used as given; trimming and the check for empty values lie in jobLabelPdfPayload.
 */
#include "core/jobs/job_label_pdf.h"

#include "core/jobs/label_page.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/platform/barcode.h"
#include "core/platform/pdf_document_builder.h"
#include "core/platform/pdf_layout.h"

#include <stdexcept>

namespace {

constexpr double kBarcodeWidthMm = 64;
constexpr double kBarcodeHeightMm = 12;
const QString kFullWidthColon = QStringLiteral("：");

PdfTextStyle textStyle(const PdfFont& font, double sizePt, Qt::Alignment alignment, bool scaleDown = false)
{
    PdfTextStyle style;
    style.font = font;
    style.sizePt = sizePt;
    style.alignment = alignment;
    style.scaleDownToFit = scaleDown;
    return style;
}

// Translated captions differ in length by language: shrunk into their cells, but not below a
// size a label printer still prints legibly; what is left over is cut at the cell's edge.
PdfTextStyle captionStyle(const PdfFont& font, double sizePt, Qt::Alignment alignment)
{
    constexpr double kSmallestLegiblePt = 7;
    PdfTextStyle style = textStyle(font, sizePt, alignment, true);
    style.minSizePt = kSmallestLegiblePt;
    style.clipToBox = true;
    return style;
}

void drawHeader(PdfDocumentBuilder& pdf, const QRectF& band, const PdfFont& font, const QString& jobNo,
                const AppTextSnapshot& texts)
{
    // The middle column is only the gap between the title and the number.
    const QList<QRectF> cells = splitColumns(band, {30, 2, 40});
    pdf.drawText(cells[0], texts.get(QStringLiteral("print_job_header")),
                 captionStyle(font, 20, Qt::AlignLeft | Qt::AlignBottom));
    // The last row takes what the other two leave of the 14 mm header, 0.5 mm, and stays empty.
    const QList<QRectF> right = splitRows(cells[2], {5.5, 8, kPdfRemaining});
    pdf.drawText(right[0], texts.get(QStringLiteral("print_job_control_no_label")),
                 captionStyle(font, 14, Qt::AlignRight | Qt::AlignVCenter));
    // The number may shrink to its cell but gets neither the smallest size nor the clipping of the
    // captions.
    pdf.drawText(right[1], jobNo, textStyle(font, 18, Qt::AlignRight | Qt::AlignVCenter, true));
}

// The label part and the drawing number stand on one line. A number wider than 98 % of what
// the label part leaves fills that rest, shrunk to fit it.
void drawDrawingLine(PdfDocumentBuilder& pdf, const QRectF& band, const PdfFont& font, const QString& drawingNo,
                     const AppTextSnapshot& texts)
{
    constexpr double sizePt = 16;
    const QString label = texts.get(QStringLiteral("drawing_no")) + kFullWidthColon;
    const double labelWidth = pdf.textWidth(label, font, sizePt);
    const double numberWidth = pdf.textWidth(drawingNo, font, sizePt);
    const double rest = band.width() - labelWidth;
    // With a band of 72 and a label of 22 the rest is 50 and the limit 49: a number 48 wide keeps
    // its own width and size, one 60 wide gets the whole 50 and is shrunk.
    const bool fillsRest = numberWidth > 0.98 * rest;

    pdf.drawText(QRectF(band.left(), band.top(), labelWidth, band.height()), label,
                 textStyle(font, sizePt, Qt::AlignLeft | Qt::AlignBottom));
    pdf.drawText(QRectF(band.left() + labelWidth, band.top(), fillsRest ? rest : numberWidth, band.height()), drawingNo,
                 textStyle(font, sizePt, Qt::AlignLeft | Qt::AlignBottom, fillsRest));
}

} // namespace

JobLabelPdfPayload jobLabelPdfPayload(const QString& controlNo, const QString& jobNo)
{
    const QString job = jobNo.trimmed();
    const QString control = controlNo.trimmed();
    if (job.isEmpty() || control.isEmpty()) {
        throw std::invalid_argument("jobNo and controlNo must be non-empty after trim");
    }
    // Mind the order: this function takes the control number first, the payload takes the job
    // number first.
    return JobLabelPdfPayload(job, control);
}

JobLabelPdfDebug jobLabelPdfDebug()
{
    const PdfPageFormat page = labelPageFormat();
    return JobLabelPdfDebug{page.widthPt() / kPdfPointsPerMm, page.heightPt() / kPdfPointsPerMm, kBarcodeWidthMm};
}

// Must list every key that the drawing code reads from `texts`, because the snapshot is taken from
// this list. A caption added to the label needs its key here too.
const QStringList& jobLabelTextKeys()
{
    static const QStringList keys{QStringLiteral("print_job_header"), QStringLiteral("print_job_control_no_label"),
                                  QStringLiteral("drawing_no"), QStringLiteral("quantity")};
    return keys;
}

QByteArray buildJobLabelPdf(const QString& controlNo, const QString& drawingNo, const JobLabelFontPair& fonts,
                            const QString& jobNo, qint64 quantity)
{
    return buildJobLabelPdf(controlNo, drawingNo, fonts, jobNo, quantity, AppTextSnapshot::take(jobLabelTextKeys()));
}

QByteArray buildJobLabelPdf(QString controlNo, QString drawingNo, JobLabelFontPair fonts, QString jobNo,
                            qint64 quantity, AppTextSnapshot texts)
{
    const BarcodeSymbol symbol = BarcodeSymbol::code128(controlNo);
    const PdfFont& font = fonts.bold;
    // The lambda refers to this function's parameters and locals, so it must not be kept beyond
    // this call.
    return buildLabelPdf(QStringLiteral("TovraJobLabel_") + controlNo, [&](PdfDocumentBuilder& pdf, const QRectF& box) {
        // Header, gap, symbol, gap, drawing line, gap, quantity line, gap: 44 mm.
        const QList<QRectF> bands = splitRows(box, {14, 1, kBarcodeHeightMm, 3.3, 6, 1.2, 6, 0.5});
        drawHeader(pdf, bands[0], font, jobNo, texts);

        // Centred by hand, half the width to each side of the middle: in a box 72 mm wide, 4 mm
        // stay free left and right.
        const QRectF symbolBox(bands[2].center().x() - kBarcodeWidthMm / 2, bands[2].top(), kBarcodeWidthMm,
                               kBarcodeHeightMm);
        pdf.drawBarcode(symbolBox, symbol);

        drawDrawingLine(pdf, bands[4], font, drawingNo, texts);
        // QString::number puts in no group separators, so 12000 is printed as "12000" in every
        // language.
        pdf.drawText(bands[6], texts.get(QStringLiteral("quantity")) + kFullWidthColon + QString::number(quantity),
                     textStyle(font, 16, Qt::AlignLeft | Qt::AlignTop));
    });
}
