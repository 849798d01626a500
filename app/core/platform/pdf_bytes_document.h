#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPdfDocument>
#include <QSizeF>
#include <QString>

#include <memory>
#include <stdexcept>

class PdfReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// PDF bytes opened with QtPdf, for printing, previewing and reading back. The bytes live as
// long as the document that reads them.
class PdfBytesDocument {
public:
    // Throws PdfReadError when QtPdf cannot open the bytes.
    explicit PdfBytesDocument(const QByteArray& pdf);
    ~PdfBytesDocument();
    PdfBytesDocument(const PdfBytesDocument&) = delete;
    PdfBytesDocument& operator=(const PdfBytesDocument&) = delete;

    const QByteArray& bytes() const { return _bytes; }
    QPdfDocument& document() { return *_document; }
    int pageCount() const { return _document->pageCount(); }
    QSizeF pageSizePt(int page) const { return _document->pagePointSize(page); }
    QString pageText(int page) const;
    // The page on white at the given resolution in dots per inch.
    QImage renderPage(int page, double dpi) const;
    QImage renderPage(int page, const QSize& pixels) const;

private:
    QByteArray _bytes;
    std::unique_ptr<QBuffer> _buffer;
    std::unique_ptr<QPdfDocument> _document;
};
