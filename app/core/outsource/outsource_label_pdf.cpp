/*
 * Checks control numbers and lays them out as barcode labels. buildOutsourceLabelPdf runs the
 * check, loads the font and passes both results to writeOutsourceLabelPdf on a worker. The writer
 * does not check again, so a direct caller has to pass values that came through
 * outsourceLabelValues.
 */
#include "core/outsource/outsource_label_pdf.h"

#include "core/base/worker.h"
#include "core/outsource/outsource_document_error.h"
#include "core/platform/barcode.h"
#include "core/platform/helvetica_metric_font.h"
#include "core/platform/pdf_document_builder.h"
#include "core/platform/pdf_layout.h"

namespace {

constexpr double kBoxWidthMm = 60;
constexpr double kBoxInsetMm = 2;
// Two blocks and the 0.4 pt rule (about 0.14 mm) take 35.74 mm of the 36 mm left between the
// insets of a 40 mm page, so there is almost no room for a taller block.
constexpr double kBlockHeightMm = 17.8;
constexpr double kSymbolWidthMm = 48;
constexpr double kSymbolHeightMm = 12;
constexpr double kTextGapMm = 0.5;
constexpr double kTextSizePt = 8;
constexpr double kTextHeightMm = 3.2; // one 8 pt line of the font
constexpr double kLabelRulePt = 0.4;

void _labelBarcode(PdfDocumentBuilder& pdf, const QRectF& block, const QString& value, const PdfFont& font)
{
    // The symbol row gets what the gap and the text leave, 17.8 - 0.5 - 3.2 = 14.1 mm, and the 12
    // mm symbol is centred in it.
    const QList<QRectF> parts = splitRows(block, {kPdfRemaining, kTextGapMm, kTextHeightMm});
    const QRectF symbolBox(parts[0].center().x() - kSymbolWidthMm / 2, parts[0].center().y() - kSymbolHeightMm / 2,
                           kSymbolWidthMm, kSymbolHeightMm);
    pdf.drawBarcode(symbolBox, BarcodeSymbol::code128(value));
    PdfTextStyle style;
    style.font = font;
    style.sizePt = kTextSizePt;
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    pdf.drawText(parts[2], value, style);
}

} // namespace

PdfPageFormat outsourceLabelPageFormat()
{
    return PdfPageFormat{80, 40, QMarginsF()};
}

PdfPageFormat outsourceLabelPrintFormat()
{
    return PdfPageFormat{40, 80, QMarginsF()};
}

QStringList outsourceLabelValues(const QStringList& controlNumbers)
{
    QStringList values;
    // Order and duplicates are kept, so a number given twice gets two labels.
    for (const QString& number : controlNumbers) {
        const QString value = number.trimmed();
        if (!value.isEmpty()) {
            values.append(value);
        }
    }
    // Counted after the blanks are dropped, so a list of blanks alone fails like an empty one.
    if (values.isEmpty() || values.size() > kOutsourceDocumentMaxEntries) {
        throw OutsourceDocumentArgumentError("controlNumbers", "must contain 1 to 500 values");
    }
    for (const QString& value : values) {
        if (!BarcodeSymbol::canEncodeCode128(value)) {
            throw BarcodeError(QStringLiteral("the control number \"%1\" cannot be printed as Code 128 (1 to 80 "
                                              "printable ASCII characters)")
                                   .arg(value)
                                   .toStdString());
        }
    }
    return values;
}

QByteArray writeOutsourceLabelPdf(const QStringList& values, const PdfFont& font)
{
    PdfDocumentBuilder pdf(outsourceLabelPageFormat(), QStringLiteral("outsource-label"));
    const QRectF page = pdf.contentBox();
    // Centred across the 80 mm page, the box leaves 10 mm on each side; its insets then leave 56 ×
    // 36 mm for the labels.
    const QRectF box(page.center().x() - kBoxWidthMm / 2, page.top(), kBoxWidthMm, page.height());
    const QRectF area = box.adjusted(kBoxInsetMm, kBoxInsetMm, -kBoxInsetMm, -kBoxInsetMm);
    // Five values give three pages, the last with a single label and no rule.
    for (qsizetype first = 0; first < values.size(); first += 2) {
        if (first > 0) {
            pdf.newPage();
        }
        pdf.drawTurned(area, 180, [&](const QRectF& turned) {
            const QList<QRectF> bands =
                splitRows(turned, {kBlockHeightMm, kLabelRulePt / kPdfPointsPerMm, kBlockHeightMm, kPdfRemaining});
            _labelBarcode(pdf, bands[0], values[first], font);
            if (first + 1 < values.size()) {
                pdf.fillRect(bands[1]);
                _labelBarcode(pdf, bands[2], values[first + 1], font);
            }
        });
    }
    return pdf.finish();
}

QCoro::Task<QByteArray> buildOutsourceLabelPdf(QStringList controlNumbers)
{
    // Checked before the font is loaded, so a bad list fails without that work.
    QStringList values = outsourceLabelValues(controlNumbers);
    const PdfFont font = co_await loadHelveticaMetricFont();
    co_return co_await onWorker(&writeOutsourceLabelPdf, std::move(values), font);
}
