#pragma once

#include <QByteArray>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <memory>

class PdfBytesDocument;
class QLabel;
class QPdfView;

// An on-screen preview of a PDF's pages, one under the other, fitted to the width. It shows
// pages only: no printing, sharing, page-format or orientation controls.
class PdfPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit PdfPreviewView(QWidget* parent = nullptr);
    ~PdfPreviewView() override;

    // Shows a busy line while `build` makes the document, then its pages. A failed build
    // leaves the view empty and reaches the caller.
    QCoro::Task<void> showBuilt(std::function<QCoro::Task<QByteArray>()> build);
    // Throws PdfReadError when the bytes are no PDF.
    void showPdf(const QByteArray& pdf);

    // The bytes shown; empty before a document is shown.
    QByteArray pdf() const;
    int pageCount() const;

private:
    QPdfView* _view = nullptr;
    QLabel* _status = nullptr;
    std::unique_ptr<PdfBytesDocument> _document;
};
