/*
 * Builds a PDF in memory: a painter draws on a QPdfWriter that writes into a buffer. Boxes come in
 * as millimetres and pass through _toDevice(), and fonts are bound to the writer, so text is
 * measured in the units it is drawn in. drawText() takes a one-line or a wrapping path and notes
 * the fonts and characters used, from which finish() repairs the Unicode maps of the text layer.
 * The painter stays active from the constructor until finish(), so drawing, measuring and new
 * pages all come before that call.
 */
#include "core/platform/pdf_document_builder.h"

#include "core/platform/barcode.h"
#include "core/platform/pdf_layout.h"
#include "core/platform/pdf_to_unicode_repair.h"
#include "core/platform/shared_glyph_characters.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

// Where content starts along a box: at its start, centred, or against its end.
double alignedOffset(bool atEnd, bool centred, double boxLength, double contentLength)
{
    // Content longer than its box gives a negative offset: 120 in a box of 100 starts at -20 when
    // set against the end and at -10 when centred, so it spills over one side or both.
    if (atEnd) {
        return boxLength - contentLength;
    }
    return centred ? (boxLength - contentLength) / 2 : 0;
}

double horizontalOffset(Qt::Alignment alignment, double boxWidth, double contentWidth)
{
    return alignedOffset(alignment & Qt::AlignRight, alignment & Qt::AlignHCenter, boxWidth, contentWidth);
}

double verticalOffset(Qt::Alignment alignment, double boxHeight, double contentHeight)
{
    return alignedOffset(alignment & Qt::AlignBottom, alignment & Qt::AlignVCenter, boxHeight, contentHeight);
}

} // namespace

PdfDocumentBuilder::PdfDocumentBuilder(const PdfPageFormat& format, const QString& title)
    : _format(format)
{
    _buffer.open(QIODevice::WriteOnly);
    _writer = std::make_unique<QPdfWriter>(&_buffer);
    // The writer gets no margins: the page's origin stays at its corner and margins are
    // applied here in exact millimetres, not rounded to whole points.
    const PdfPageFormat fullPage{format.widthMm, format.heightMm, QMarginsF()};
    if (!_writer->setPageLayout(fullPage.pageLayout())) {
        throw PdfBuildError("the page format is not accepted by the PDF writer");
    }
    _writer->setTitle(title);
    _writer->setCreator(QStringLiteral("Tovra ERP"));
    if (!_painter.begin(_writer.get())) {
        throw PdfBuildError("the PDF writer cannot start a page");
    }
}

PdfDocumentBuilder::~PdfDocumentBuilder()
{
    // Reached with an active painter when the builder is dropped without finish(), for example
    // while an exception unwinds. The painter has to end while the writer and buffer still exist.
    if (_painter.isActive()) {
        _painter.end();
    }
}

void PdfDocumentBuilder::newPage()
{
    if (!_writer->newPage()) {
        throw PdfBuildError("the PDF writer cannot start a new page");
    }
}

QByteArray PdfDocumentBuilder::finish()
{
    if (_finished) {
        throw PdfBuildError("the document is already finished");
    }
    // Set before the painter ends, so a finish() that failed cannot be tried again on a
    // half-written document.
    _finished = true;
    if (!_painter.end()) {
        throw PdfBuildError("the PDF writer failed to write the document");
    }
    // The writer goes before the bytes are read, so nothing more can reach the buffer. textWidth()
    // and wrappedTextHeight() read its resolution and therefore have to be called earlier too.
    _writer.reset();
    QHash<char16_t, char16_t> drawnOf;
    // Characters are not recorded per font, so each font is asked about all of them. The answers
    // are merged into one map, where a later font replaces an earlier entry for the same
    // character.
    for (const PdfFont& font : std::as_const(_fontsDrawn)) {
        drawnOf.insert(drawnCharactersOfSharedGlyphs(font.font(kPointsPerInch), _charactersDrawn));
    }
    return repairPdfToUnicodeMaps(_buffer.data(), drawnOf);
}

double PdfDocumentBuilder::_toDevice(double mm) const
{
    // At 1200 dots per inch, 12.7 mm becomes 600 device units.
    return mm * _writer->resolution() / kMmPerInch;
}

QRectF PdfDocumentBuilder::_toDevice(const QRectF& mm) const
{
    return QRectF(_toDevice(mm.left()), _toDevice(mm.top()), _toDevice(mm.width()), _toDevice(mm.height()));
}

QPointF PdfDocumentBuilder::_toDevice(const QPointF& mm) const
{
    return QPointF(_toDevice(mm.x()), _toDevice(mm.y()));
}

QFont PdfDocumentBuilder::_deviceFont(const PdfFont& font, double sizePt) const
{
    // Binding the font to the writer gives metrics at the writer's resolution, so they can be
    // compared with lengths from _toDevice().
    return QFont(font.font(sizePt), _writer.get());
}

double PdfDocumentBuilder::textWidth(const QString& text, const PdfFont& font, double sizePt) const
{
    const QFontMetricsF metrics(_deviceFont(font, sizePt), _writer.get());
    return metrics.horizontalAdvance(text) * kMmPerInch / _writer->resolution();
}

void PdfDocumentBuilder::drawText(const QRectF& box, const QString& text, const PdfTextStyle& style)
{
    if (text.isEmpty()) {
        return;
    }
    if (!_fontsDrawn.contains(style.font)) {
        _fontsDrawn.append(style.font);
    }
    // These are UTF-16 units: a character beyond the basic plane is recorded as its two
    // surrogates.
    for (const QChar character : text) {
        _charactersDrawn.insert(character.unicode());
    }
    // The pen, the clip and the translation or scaling set by the two drawing paths must not leak
    // into the next call.
    _painter.save();
    _painter.setPen(style.color);
    if (style.clipToBox) {
        _painter.setClipRect(_toDevice(box), Qt::IntersectClip);
    }
    if (style.maxLines == 1) {
        _drawOneLine(box, text, style);
    } else {
        _drawWrapped(box, text, style);
    }
    _painter.restore();
}

void PdfDocumentBuilder::_drawOneLine(const QRectF& box, const QString& text, const PdfTextStyle& style)
{
    const QFont font = _deviceFont(style.font, style.sizePt);
    const QFontMetricsF metrics(font, _writer.get());
    const QRectF target = _toDevice(box);
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.ascent() + metrics.descent();
    double scale = 1.0;
    if (style.scaleDownToFit && width > target.width() && width > 0) {
        // The scale never goes below minSizePt. A 10 pt text 120 wide in a box of 60 would need
        // 0.5, but a minimum of 6 pt holds it at 0.6; it is then 72 wide, still too wide, and gets
        // aligned left.
        const double floor = style.sizePt > 0 ? std::min(1.0, style.minSizePt / style.sizePt) : 0.0;
        scale = std::max(target.width() / width, floor);
    }
    // What does not fit even at the smallest size shows its beginning.
    const Qt::Alignment horizontal =
        style.scaleDownToFit && width * scale > target.width() ? Qt::Alignment(Qt::AlignLeft) : style.alignment;

    // Text aligned to the bottom keeps the baseline it has unscaled, so a shrunk text still
    // stands on one line with its neighbours.
    const double top = style.alignment & Qt::AlignBottom
        ? target.bottom() - metrics.descent() - metrics.ascent() * scale
        : target.top() + verticalOffset(style.alignment, target.height(), height * scale);
    _painter.setFont(font);
    _painter.translate(target.left() + horizontalOffset(horizontal, target.width(), width * scale), top);
    _painter.scale(scale, scale);
    _painter.drawText(QPointF(0, metrics.ascent()), text);
}

std::pair<int, double> PdfDocumentBuilder::_layOutLines(QTextLayout& layout, double widthDevice, double heightDevice,
                                                        const PdfTextStyle& style) const
{
    const double spacing = style.extraLineSpacingPt * _writer->resolution() / kPointsPerInch;
    QTextOption option(style.alignment & Qt::AlignHorizontal_Mask);
    // A word wider than the line is broken inside instead of running out of the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    while (style.maxLines == 0 || lines < style.maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width comes first: it decides which text the line takes, and so the height tested
        // below.
        line.setLineWidth(widthDevice);
        // Lines that no longer fit the box are not printed; the first line always is.
        if (lines > 0 && heightDevice >= 0 && y + spacing + line.height() > heightDevice) {
            break;
        }
        y += lines > 0 ? spacing : 0;
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
    }
    layout.endLayout();
    return {lines, y};
}

double PdfDocumentBuilder::wrappedTextHeight(double widthMm, const QString& text, const PdfTextStyle& style) const
{
    if (text.isEmpty()) {
        return 0;
    }
    QTextLayout layout(text, _deviceFont(style.font, style.sizePt), _writer.get());
    // Measured at style.sizePt, without the shrinking that scaleDownToFit allows when drawing.
    const double height = _layOutLines(layout, _toDevice(widthMm), -1, style).second;
    return height * kMmPerInch / _writer->resolution();
}

double PdfDocumentBuilder::_wrappedSizeToFit(const QRectF& boxDevice, const QString& text,
                                             const PdfTextStyle& style) const
{
    PdfTextStyle everyLine = style;
    // With the limit left on, the layout would stop at maxLines and text that was cut off would
    // seem to fit.
    everyLine.maxLines = 0;
    const auto fits = [&](double sizePt) {
        QTextLayout layout(text, _deviceFont(style.font, sizePt), _writer.get());
        const auto [lines, height] = _layOutLines(layout, boxDevice.width(), -1, everyLine);
        return (style.maxLines == 0 || lines <= style.maxLines) && height <= boxDevice.height();
    };
    if (fits(style.sizePt)) {
        return style.sizePt;
    }
    // Halving the interval a dozen times comes within a thousandth of the size.
    constexpr int kSteps = 12;
    constexpr double kSmallestPt = 1;
    // `tooLarge` is known not to fit, but `fitting` starts untested: if even the smallest size is
    // too large, it is returned all the same and _layOutLines() drops the lines that do not fit.
    // From 12 pt with a minimum of 6 pt, the first try is 9, then 10.5 or 7.5, and the last
    // interval is 6 / 4096, about 0.0015 pt.
    double fitting = std::min(style.sizePt, std::max(style.minSizePt, kSmallestPt));
    double tooLarge = style.sizePt;
    for (int step = 0; step < kSteps; ++step) {
        const double middle = (fitting + tooLarge) / 2;
        (fits(middle) ? fitting : tooLarge) = middle;
    }
    return fitting;
}

void PdfDocumentBuilder::_drawWrapped(const QRectF& box, const QString& text, const PdfTextStyle& style)
{
    const QRectF target = _toDevice(box);
    const double sizePt = style.scaleDownToFit ? _wrappedSizeToFit(target, text, style) : style.sizePt;
    QTextLayout layout(text, _deviceFont(style.font, sizePt), _writer.get());
    const auto [lines, height] = _layOutLines(layout, target.width(), target.height(), style);
    // The height covers just the lines kept, so vertical alignment is right for shortened text as
    // well.
    _painter.translate(target.left(), target.top() + verticalOffset(style.alignment, target.height(), height));
    for (int i = 0; i < lines; ++i) {
        layout.lineAt(i).draw(&_painter, QPointF());
    }
}

void PdfDocumentBuilder::fillRect(const QRectF& box, const QColor& color)
{
    _painter.fillRect(_toDevice(box), color);
}

void PdfDocumentBuilder::drawLine(const QPointF& from, const QPointF& to, double widthPt, const QColor& color)
{
    _painter.save();
    QPen pen(color, widthPt * _writer->resolution() / kPointsPerInch);
    // A line ends exactly at its end points; Qt's default square cap would add half the pen width
    // at both ends.
    pen.setCapStyle(Qt::FlatCap);
    _painter.setPen(pen);
    _painter.drawLine(_toDevice(from), _toDevice(to));
    _painter.restore();
}

void PdfDocumentBuilder::drawBarcode(const QRectF& box, const BarcodeSymbol& symbol, const QColor& color)
{
    symbol.paint(_painter, _toDevice(box), color);
}

void PdfDocumentBuilder::drawImage(const QRectF& box, const QImage& image)
{
    // The image is stretched to fill the box, so a caller who wants to keep its proportions has to
    // pass a box of the same proportions.
    _painter.drawImage(_toDevice(box), image);
}

double PdfDocumentBuilder::drawTable(const QPointF& topLeft, double width, const PdfTable& table)
{
    const double height = table.rowHeightMm * table.rows.size();
    const QRectF area(topLeft, QSizeF(width, height));
    const QList<double> heights(table.rows.size(), table.rowHeightMm);
    const QList<QRectF> rowBoxes = splitRows(area, heights);

    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const PdfTextStyle& style = table.hasHeaderRow && r == 0 ? table.headerStyle : table.cellStyle;
        const QList<QRectF> cells = splitColumns(rowBoxes.at(r), table.columnWidthsMm);
        const QStringList& texts = table.rows.at(r);
        // A row with too few texts leaves its last cells blank; texts beyond the last column are
        // not drawn.
        for (qsizetype c = 0; c < cells.size() && c < texts.size(); ++c) {
            const QRectF inner = cells.at(c).adjusted(table.cellPaddingMm, 0, -table.cellPaddingMm, 0);
            drawText(inner, texts.at(c), style);
        }
    }

    // One rule more than there are rows, drawn after the texts. A table without rows still gets a
    // single rule and returns height 0.
    for (qsizetype r = 0; r <= table.rows.size(); ++r) {
        const double y = topLeft.y() + r * table.rowHeightMm;
        drawLine(QPointF(topLeft.x(), y), QPointF(topLeft.x() + width, y), table.ruleWidthPt, table.ruleColor);
    }
    if (table.rules == PdfTable::Rules::Grid) {
        double x = topLeft.x();
        drawLine(QPointF(x, topLeft.y()), QPointF(x, topLeft.y() + height), table.ruleWidthPt, table.ruleColor);
        for (const QRectF& cell : splitColumns(area, table.columnWidthsMm)) {
            x = cell.right();
            drawLine(QPointF(x, topLeft.y()), QPointF(x, topLeft.y() + height), table.ruleWidthPt, table.ruleColor);
        }
    }
    return height;
}

void PdfDocumentBuilder::drawTurned(const QRectF& box, int degrees, const std::function<void(const QRectF&)>& draw)
{
    // The remainder keeps the sign in C++, so 360 is added: -90 becomes 270, and 450 becomes 90.
    const int normalized = ((degrees % 360) + 360) % 360;
    if (normalized % 90 != 0) {
        throw PdfBuildError("content can only be turned by multiples of 90 degrees");
    }
    const QPointF centre = box.center();
    QRectF local = box;
    if (normalized == 90 || normalized == 270) {
        // A box of 40 x 20 at the origin has its centre at (20, 10); for a quarter turn `draw`
        // gets 20 x 40 from (10, -10), which covers the original box once turned.
        local = QRectF(0, 0, box.height(), box.width());
        local.moveCenter(centre);
    }
    _painter.save();
    // Moving the centre to the origin, turning and moving back leaves the centre in place. `draw`
    // can use the builder's own methods in plain millimetres, since the painter carries the turn.
    _painter.translate(_toDevice(centre));
    _painter.rotate(normalized);
    _painter.translate(-_toDevice(centre));
    draw(local);
    _painter.restore();
}
