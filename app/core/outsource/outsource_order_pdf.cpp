/*
 * Draws the outsourcing voucher as a PDF. buildOutsourceOrderPdf() checks the item count, waits
 * for a font and hands the drawing to a worker, where writeOutsourceVoucherPdf() goes page by
 * page. For each page _buildMainDocument() cuts the form into horizontal bands and fills them from
 * the header down to the signature line. Lengths are in millimetres; constants ending in Pt are
 * points and go through mmOf() where a length is needed.
 */
#include "core/outsource/outsource_order_pdf.h"

#include "core/base/worker.h"
#include "core/outsource/outsource_document_error.h"
#include "core/platform/font_source.h"
#include "core/platform/label_fonts.h"
#include "core/platform/pdf_document_builder.h"
#include "core/platform/pdf_layout.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// A full page needs 18 + 0.2 + 2 + 3 × 7 + 6 × 9 + 6.5, about 102 mm of the 137 mm between the
// margins. Check this sum before raising the number of items or a height.
constexpr int kItemsPerPage = 5;
constexpr double kFormWidthMm = 143;
constexpr double kHeaderHeightMm = 18;
constexpr double kHeaderLeftWidthMm = 43;
constexpr double kHeaderRightWidthMm = 25;
constexpr double kHeaderSpaceBelowMm = 1.5;
constexpr double kTitleLineHeightMm = 6.2; // one 12 pt line of the font
constexpr double kOrderRulePt = 0.55;
constexpr double kOrderGapMm = 2;
constexpr double kFieldLineHeightMm = 7;
constexpr double kFieldGapPt = 4;
constexpr double kRowHeightMm = 9;
constexpr double kNumberColumnPt = 20;
constexpr double kCellPaddingPt = 2;
constexpr double kSignatureHeightMm = 6.5;

PdfTextStyle _formText(const PdfFont& font, double sizePt, Qt::Alignment alignment, int maxLines = 2)
{
    PdfTextStyle style;
    style.font = font;
    style.sizePt = sizePt;
    style.alignment = alignment;
    style.maxLines = maxLines;
    style.extraLineSpacingPt = 1;
    return style;
}

void _fieldRow(PdfDocumentBuilder& pdf, const QRectF& band, const PdfFont& font, const QString& left,
               const QString& right)
{
    const QList<QRectF> halves = splitColumns(band, {kPdfRemaining, kPdfRemaining});
    const PdfTextStyle style = _formText(font, 10, Qt::AlignLeft | Qt::AlignTop);
    // The gap is taken from the left half only, so the right-hand fields start exactly at the
    // middle of the form.
    pdf.drawText(halves[0].adjusted(0, 0, -mmOf(kFieldGapPt), 0), left, style);
    pdf.drawText(halves[1], right, style);
}

void drawHeader(PdfDocumentBuilder& pdf, const QRectF& band, const PdfFont& font, const QString& vendorName, int page,
                int pageCount)
{
    const QList<QRectF> parts = splitColumns(band, {kHeaderLeftWidthMm, kPdfRemaining, kHeaderRightWidthMm});
    pdf.drawText(parts[0].adjusted(0, 0, 0, -kHeaderSpaceBelowMm), QStringLiteral(u"廠商名稱：") + vendorName,
                 _formText(font, 10, Qt::AlignLeft | Qt::AlignTop));
    // Two title lines centred on the band: 12.4 mm in 18 mm leaves 2.8 mm above and below.
    const QRectF titles(parts[1].left(), parts[1].center().y() - kTitleLineHeightMm, parts[1].width(),
                        2 * kTitleLineHeightMm);
    const QList<QRectF> lines = splitRows(titles, {kPdfRemaining, kPdfRemaining});
    const PdfTextStyle titleStyle = _formText(font, 12, Qt::AlignCenter, 1);
    pdf.drawText(lines[0], QStringLiteral(u"Tovra企業社"), titleStyle);
    pdf.drawText(lines[1], QStringLiteral(u"流程加工單憑證"), titleStyle);
    pdf.drawText(parts[2].adjusted(0, 0, 0, -kHeaderSpaceBelowMm),
                 QStringLiteral(u"頁次：%1 / %2").arg(page).arg(pageCount),
                 _formText(font, 10, Qt::AlignRight | Qt::AlignTop));
}

PdfTable itemTable(const PdfFont& font, const std::vector<OutsourceOrderItem>& items, int first, int count)
{
    PdfTable table;
    // The fixed columns add up to 181 pt, about 63.9 mm, which leaves about 79.1 mm of the 143 mm
    // form for name and specification.
    table.columnWidthsMm = {mmOf(kNumberColumnPt), mmOf(76), kPdfRemaining, mmOf(42), mmOf(43)};
    table.rowHeightMm = kRowHeightMm;
    table.hasHeaderRow = true;
    table.headerStyle = _formText(font, 10, Qt::AlignCenter);
    table.cellStyle = table.headerStyle;
    table.cellPaddingMm = mmOf(kCellPaddingPt);
    table.rules = PdfTable::Rules::BetweenRows;
    table.ruleWidthPt = kOrderRulePt;
    table.rows.append({QStringLiteral(u"序"), QStringLiteral(u"品號（圖號）"), QStringLiteral(u"品名／規格"),
                       QStringLiteral(u"數量"), QStringLiteral(u"單位")});
    for (int i = first; i < first + count; ++i) {
        // The empty first cell keeps the row at five cells, matching the column widths.
        const OutsourceOrderItem& item = items[std::size_t(i)];
        // The running number is drawn by drawRunningNumbers.
        table.rows.append({QString(), item.drawingNo, item.productSpec, QString::number(item.quantity), item.unit});
    }
    return table;
}

// Three-digit numbers are wider than the 16 pt the first column leaves: kept on one line and
// shrunk to fit rather than wrapped, where the second line would fall out of the row.
void drawRunningNumbers(PdfDocumentBuilder& pdf, const PdfFont& font, const QPointF& tableTopLeft, int first, int count)
{
    PdfTextStyle style = _formText(font, 10, Qt::AlignCenter, 1);
    style.scaleDownToFit = true;
    // Row 0 is the table's header, so counting starts at 1. The position relies on table rows
    // being exactly kRowHeightMm high, the value itemTable() sets.
    for (int row = 1; row <= count; ++row) {
        const QRectF cell(tableTopLeft.x() + mmOf(kCellPaddingPt), tableTopLeft.y() + row * kRowHeightMm,
                          mmOf(kNumberColumnPt - 2 * kCellPaddingPt), kRowHeightMm);
        // On page 2 `first` is 5, so the first row shows "06"; 100 and above show three digits.
        pdf.drawText(cell, QStringLiteral("%1").arg(first + row, 2, 10, QLatin1Char('0')), style);
    }
}

// One page's form in the left 143 mm of the content box; the 60 mm strip beside it stays blank.
void _buildMainDocument(PdfDocumentBuilder& pdf, const PdfFont& font, const std::vector<OutsourceOrderItem>& items,
                        const OutsourceVoucherTexts& texts, int page, int pageCount)
{
    const QRectF content = pdf.contentBox();
    const QRectF form(content.left(), content.top(), kFormWidthMm, content.height());
    const int first = (page - 1) * kItemsPerPage;
    // With 12 items, page 3 starts at index 10 and holds 2. `page` must lie between 1 and the page
    // count, or `first` would point past the items.
    const int count = std::min(kItemsPerPage, int(items.size()) - first);

    // Bands are addressed by index below, so adding or removing a height shifts the later ones.
    // Bands 2 and 7 stay blank; band 7 takes the height left over, which keeps the signature at
    // the bottom even on a short last page.
    const QList<QRectF> bands =
        splitRows(form,
                  {kHeaderHeightMm, mmOf(kOrderRulePt), kOrderGapMm, kFieldLineHeightMm, kFieldLineHeightMm,
                   kFieldLineHeightMm, kRowHeightMm * (count + 1), kPdfRemaining, kSignatureHeightMm});
    drawHeader(pdf, bands[0], font, texts.vendorName, page, pageCount);
    pdf.fillRect(bands[1]);
    // The process name comes from the first item of this page, not of the whole order.
    _fieldRow(pdf, bands[3], font, QStringLiteral(u"加工日期：") + texts.processDate,
              QStringLiteral(u"流程：") + items[std::size_t(first)].processName);
    _fieldRow(pdf, bands[4], font, QStringLiteral(u"加工單號：") + texts.orderNo,
              QStringLiteral(u"備註：") + texts.remarks);
    _fieldRow(pdf, bands[5], font, QStringLiteral(u"預交日：") + texts.dueDate,
              QStringLiteral(u"經辦人：") + texts.handlerName);
    pdf.drawTable(bands[6].topLeft(), form.width(), itemTable(font, items, first, count));
    // Uses the same corner as the table, so the numbers land in the cells itemTable() left empty.
    drawRunningNumbers(pdf, font, bands[6].topLeft(), first, count);
    pdf.drawText(bands[8], QStringLiteral(u"廠商簽章："), _formText(font, 12, Qt::AlignLeft | Qt::AlignBottom, 1));
}

// Noto Sans TC Regular from the web; offline, the system's CJK face, so that a PC without the
// web-font service still prints. The web font's failure passes on when neither is there.
QCoro::Task<PdfFont> voucherFont()
{
    FontSource& source = FontSource::instance();
    // Carries the failure out of the handler, because C++ allows no co_await inside a catch block
    // and the fallback has to wait for its font. Only FontDownloadError leads to the fallback;
    // other exceptions pass straight on.
    std::exception_ptr webFailure;
    try {
        co_return co_await source.webFont(NotoSansTcWeight::Regular);
    } catch (const FontDownloadError&) {
        webFailure = std::current_exception();
    }
    const LabelFontFile& system = labelSystemFonts().singles.constFirst();
    if (const std::optional<PdfFont> font = co_await source.fileFont(system.path, system.family)) {
        co_return *font;
    }
    std::rethrow_exception(webFailure);
}

void checkItemCount(std::size_t count)
{
    // The upper limit also keeps the conversions of the count to int within range.
    if (count < 1 || count > std::size_t(kOutsourceDocumentMaxEntries)) {
        throw OutsourceDocumentArgumentError("items", "must contain 1 to 500 items");
    }
}

} // namespace

PdfPageFormat outsourceVoucherPageFormat()
{
    // QMarginsF takes left, top, right, bottom. The width left is 210 - 3 - 4 = 203 mm: the 143 mm
    // form and the strip beside it.
    return PdfPageFormat{210, 148, QMarginsF(3, 5.5, 4, 5.5)};
}

QByteArray writeOutsourceVoucherPdf(const std::vector<OutsourceOrderItem>& items, const OutsourceVoucherTexts& texts,
                                    const PdfFont& font)
{
    // Checked here as well as in buildOutsourceOrderPdf(), since this function can be called
    // directly.
    checkItemCount(items.size());
    OutsourceVoucherTexts trimmed = texts;
    trimmed.vendorName = texts.vendorName.trimmed();
    // Rounds up: 10 items give 14 / 5 = 2 pages, 11 give 15 / 5 = 3.
    const int pageCount = (int(items.size()) + kItemsPerPage - 1) / kItemsPerPage;
    PdfDocumentBuilder pdf(outsourceVoucherPageFormat(), QStringLiteral(u"流程加工單憑證"));
    for (int page = 1; page <= pageCount; ++page) {
        if (page > 1) {
            pdf.newPage();
        }
        _buildMainDocument(pdf, font, items, trimmed, page, pageCount);
    }
    return pdf.finish();
}

// Takes its arguments by value because the coroutine can suspend while the font loads, when a
// caller's temporaries may be gone. Both are moved to the worker and must not be used after that.
QCoro::Task<QByteArray> buildOutsourceOrderPdf(std::vector<OutsourceOrderItem> items, OutsourceVoucherTexts texts)
{
    checkItemCount(items.size());
    const PdfFont font = co_await voucherFont();
    co_return co_await onWorker(&writeOutsourceVoucherPdf, std::move(items), std::move(texts), font);
}
