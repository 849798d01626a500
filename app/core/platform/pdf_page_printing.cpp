/*
 * Prints PDF pages as pictures, one per device page. The page list is settled and checked first;
 * then each page is measured in device pixels, turned and shrunk if the paper calls for it,
 * rendered at exactly that size and drawn around the paper's centre.
 */
#include "core/platform/pdf_page_printing.h"

#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_printer.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPdfPointsPerInch = 72.0;

} // namespace

void printPdfPages(const QByteArray& pdf, QPagedPaintDevice& device, const QList<int>& pages,
                   const std::function<void(int printed, int total)>& printed)
{
    const PdfBytesDocument document(pdf);
    QList<int> order = pages;
    if (order.isEmpty()) {
        for (int page = 0; page < document.pageCount(); ++page) {
            order.append(page);
        }
    }
    // Checked before the painter begins, so a wrong page number starts no print job.
    if (std::any_of(order.cbegin(), order.cend(), [&](int page) { return page < 0 || page >= document.pageCount(); })) {
        throw PrintError("a page to print is not in the document");
    }

    QPainter painter;
    if (!painter.begin(&device)) {
        throw PrintError("the printer cannot start the job");
    }
    // Without it the PDF engine (printing to a file) stores the pages as JPEG pictures.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QSizeF paper(device.width(), device.height());
    const double pixelsPerPoint = device.logicalDpiX() / kPdfPointsPerInch;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Beginning the painter has already opened the first page.
        if (i > 0 && !device.newPage()) {
            painter.end();
            throw PrintError("the printer cannot start a new page");
        }
        const QSizeF source = document.pageSizePt(order.at(i)) * pixelsPerPoint;
        const bool turn = (source.width() > source.height()) != (paper.width() > paper.height());
        const QSizeF placed = turn ? source.transposed() : source;
        // A page of 1200 x 600 pixels on paper of 500 x 1200 is turned to 600 x 1200 and scaled by
        // 500 / 600, so it is rendered at 1000 x 500 and covers 500 x 1000 once turned.
        const double scale = std::min({1.0, paper.width() / placed.width(), paper.height() / placed.height()});
        const QSize pixels(int(std::lround(source.width() * scale)), int(std::lround(source.height() * scale)));
        const QImage image = document.renderPage(order.at(i), pixels);

        painter.save();
        // With the origin at the paper's centre, the same centred rectangle serves turned and
        // unturned pages.
        painter.translate(paper.width() / 2, paper.height() / 2);
        if (turn) {
            painter.rotate(90);
        }
        painter.drawImage(QRectF(-pixels.width() / 2.0, -pixels.height() / 2.0, pixels.width(), pixels.height()),
                          image);
        painter.restore();
        if (printed) {
            printed(int(i + 1), int(order.size()));
        }
    }
    if (!painter.end()) {
        throw PrintError("the printer failed to finish the job");
    }
}
