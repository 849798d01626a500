/*
 * Shows a PDF in Qt's multi-page view, either from bytes or from an awaited build with a status
 * line meanwhile. The view only borrows the document this class owns, so each change detaches or
 * switches the view before the old document is freed.
 */
#include "ui/platform/pdf_preview_view.h"

#include "core/platform/pdf_bytes_document.h"

#include <QLabel>
#include <QPdfView>
#include <QPointer>
#include <QVBoxLayout>

PdfPreviewView::PdfPreviewView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _status = new QLabel(this);
    _status->setTextFormat(Qt::PlainText);
    _status->setAlignment(Qt::AlignCenter);
    _status->hide();
    layout->addWidget(_status);
    _view = new QPdfView(this);
    _view->setObjectName(QStringLiteral("pdfPreviewPages"));
    _view->setPageMode(QPdfView::PageMode::MultiPage);
    _view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    _view->setPageSpacing(12);
    layout->addWidget(_view, 1);
}

// Members are destroyed before QWidget deletes its children, so without this the view would
// outlive its document.
PdfPreviewView::~PdfPreviewView()
{
    // The view lets go of the document before the document goes.
    _view->setDocument(nullptr);
}

QCoro::Task<void> PdfPreviewView::showBuilt(std::function<QCoro::Task<QByteArray>()> build)
{
    QPointer<PdfPreviewView> self(this);
    _view->setDocument(nullptr);
    _document.reset();
    _status->setText(QStringLiteral("…"));
    _status->show();
    QByteArray pdf;
    try {
        pdf = co_await build();
    } catch (...) {
        // The widget may have been destroyed during the build; the exception still travels on to
        // the caller.
        if (self) {
            _status->hide();
        }
        throw;
    }
    if (!self) {
        co_return;
    }
    showPdf(pdf);
}

void PdfPreviewView::showPdf(const QByteArray& pdf)
{
    // Built first, so a throw on unreadable bytes leaves the current document in place.
    auto document = std::make_unique<PdfBytesDocument>(pdf);
    _view->setDocument(&document->document());
    _document = std::move(document);
    _status->hide();
}

QByteArray PdfPreviewView::pdf() const
{
    return _document ? _document->bytes() : QByteArray();
}

int PdfPreviewView::pageCount() const
{
    return _document ? _document->pageCount() : 0;
}
