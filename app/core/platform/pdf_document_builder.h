#pragma once

#include "core/platform/pdf_page_format.h"
#include "core/platform/pdf_table.h"
#include "core/platform/pdf_text_style.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>

#include <functional>
#include <memory>
#include <utility>

class BarcodeSymbol;
class QTextLayout;

// Something went wrong while writing the document.
class PdfBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a PDF of fixed pages in memory. Every position and length is in millimetres from
// the page's top-left corner; font sizes and rule widths are in points. The first page is
// open from the start.
class PdfDocumentBuilder {
public:
    explicit PdfDocumentBuilder(const PdfPageFormat& format, const QString& title = QString());
    ~PdfDocumentBuilder();
    PdfDocumentBuilder(const PdfDocumentBuilder&) = delete;
    PdfDocumentBuilder& operator=(const PdfDocumentBuilder&) = delete;

    const PdfPageFormat& format() const { return _format; }
    QRectF contentBox() const { return _format.contentBoxMm(); }
    void newPage();
    // Ends the document and returns its bytes; nothing can be drawn afterwards.
    QByteArray finish();

    double textWidth(const QString& text, const PdfFont& font, double sizePt) const;
    // The height in millimetres that drawText takes for `text` wrapped to `widthMm`, every
    // line counted (style.maxLines still limits them).
    double wrappedTextHeight(double widthMm, const QString& text, const PdfTextStyle& style) const;

    void drawText(const QRectF& box, const QString& text, const PdfTextStyle& style);
    void fillRect(const QRectF& box, const QColor& color = Qt::black);
    void drawLine(const QPointF& from, const QPointF& to, double widthPt, const QColor& color = Qt::black);
    void drawBarcode(const QRectF& box, const BarcodeSymbol& symbol, const QColor& color = Qt::black);
    void drawImage(const QRectF& box, const QImage& image);
    // Draws the table from `topLeft` across `width`; returns the height it took.
    double drawTable(const QPointF& topLeft, double width, const PdfTable& table);
    // Turns what `draw` puts into `box` by a multiple of 90 degrees (clockwise) about the
    // box's centre. `draw` gets the box to lay out in: the same for half turns, width and
    // height swapped for quarter turns.
    void drawTurned(const QRectF& box, int degrees, const std::function<void(const QRectF&)>& draw);

private:
    double _toDevice(double mm) const;
    QRectF _toDevice(const QRectF& mm) const;
    QPointF _toDevice(const QPointF& mm) const;
    QFont _deviceFont(const PdfFont& font, double sizePt) const;
    void _drawOneLine(const QRectF& box, const QString& text, const PdfTextStyle& style);
    void _drawWrapped(const QRectF& box, const QString& text, const PdfTextStyle& style);
    // The largest size up to style.sizePt at which all of `text` wraps into style.maxLines
    // lines within `boxDevice`.
    double _wrappedSizeToFit(const QRectF& boxDevice, const QString& text, const PdfTextStyle& style) const;
    // Lays out the lines that fit `heightDevice` (all of them for a negative height) at
    // `widthDevice`; returns their count and total height in device units.
    std::pair<int, double> _layOutLines(QTextLayout& layout, double widthDevice, double heightDevice,
                                        const PdfTextStyle& style) const;

    PdfPageFormat _format;
    // What was drawn in which font, for naming the text layer's glyphs by what was drawn.
    QList<PdfFont> _fontsDrawn;
    QSet<char16_t> _charactersDrawn;
    QBuffer _buffer;
    std::unique_ptr<QPdfWriter> _writer;
    QPainter _painter;
    bool _finished = false;
};
