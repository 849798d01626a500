#include "core/platform/pdf_page_printing.h"

#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_printer.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

void printPdfPages(const QByteArray& pdf, QPagedPaintDevice& device)
{
    const PdfBytesDocument document(pdf);
    QPainter painter;
    if (!painter.begin(&device)) {
        throw PrintError("the printer cannot start the job");
    }
    const QSizeF paper(device.width(), device.height());
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            throw PrintError("the printer cannot start a new page");
        }
        const QSizeF source = document.pageSizePt(page);
        const bool turn = (source.width() > source.height()) != (paper.width() > paper.height());
        const QSizeF placed = turn ? source.transposed() : source;
        const double scale = std::min(paper.width() / placed.width(), paper.height() / placed.height());
        const QSize pixels(int(std::lround(source.width() * scale)), int(std::lround(source.height() * scale)));
        const QImage image = document.renderPage(page, pixels);

        painter.save();
        painter.translate(paper.width() / 2, paper.height() / 2);
        if (turn) {
            painter.rotate(90);
        }
        painter.drawImage(QRectF(-pixels.width() / 2.0, -pixels.height() / 2.0, pixels.width(), pixels.height()),
                          image);
        painter.restore();
    }
    if (!painter.end()) {
        throw PrintError("the printer failed to finish the job");
    }
}
