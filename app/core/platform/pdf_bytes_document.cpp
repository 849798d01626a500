/*
 * Opens PDF bytes held in memory with QtPdf and reads pages back as text or pictures. The document
 * reads through the buffer, and the buffer through the byte array, so all three must live
 * together.
 */
#include "core/platform/pdf_bytes_document.h"

#include <QPainter>
#include <QPdfSelection>

#include <cmath>

PdfBytesDocument::PdfBytesDocument(const QByteArray& pdf)
    : _bytes(pdf)
    , _buffer(std::make_unique<QBuffer>(&_bytes))
    , _document(std::make_unique<QPdfDocument>())
{
    _buffer->open(QIODevice::ReadOnly);
    // A QBuffer is read at once: the document is ready or failed when load() returns.
    _document->load(_buffer.get());
    if (_document->status() != QPdfDocument::Status::Ready || _document->pageCount() < 1) {
        throw PdfReadError("the PDF cannot be opened");
    }
}

PdfBytesDocument::~PdfBytesDocument()
{
    // Closed while the buffer it reads from is still open.
    _document->close();
}

QString PdfBytesDocument::pageText(int page) const
{
    return _document->getAllText(page).text();
}

QImage PdfBytesDocument::renderPage(int page, double dpi) const
{
    const QSizeF points = pageSizePt(page);
    // A point is 1/72 inch: a page of 595 x 842 points at 144 dpi becomes 1190 x 1684 pixels.
    const QSize pixels(int(std::lround(points.width() * dpi / 72.0)), int(std::lround(points.height() * dpi / 72.0)));
    return renderPage(page, pixels);
}

QImage PdfBytesDocument::renderPage(int page, const QSize& pixels) const
{
    const QImage rendered = _document->render(page, pixels);
    // On white paper, whatever QtPdf leaves behind the content.
    QImage onWhite(rendered.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, rendered);
    return onWhite;
}
