#pragma once

#include "core/platform/pdf_page_format.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QCoroTask>

#include <memory>

class QPrinter;

// Puts the document's paper (`format`'s size and orientation) on the printer: before the dialog
// opens, so that the dialog starts from it, and again after it when the user picked none there.
// QPrinter takes a whole page layout only for a paper the printer lists (or when it takes custom
// ones) and silently keeps its default (Letter) otherwise; the size on its own it always takes.
// The page is drawn from the paper's corner: its margins are in the document.
void setDocumentPaper(QPrinter& printer, const PdfPageFormat& format);

// Prints `pdf` on a printer the print dialog has been accepted for, with what was chosen there:
// the printer, the paper (the document's unless another was picked), the page range, order and
// copies. Pages go at the printer's resolution (printResolutionOf) and are painted on a worker
// while a progress window shows which page is printing. Throws PdfReadError or PrintError.
QCoro::Task<void> printPdfOnPrinter(std::shared_ptr<QPrinter> printer, QByteArray pdf);

// Printing to a file has no printer resolution; this keeps a label under a few hundred KB and
// sharp enough for a 300-dpi printer later.
inline constexpr int kFileOutputDpi = 300;

// The resolution pages are painted at: a file's kFileOutputDpi; otherwise the printer's own.
// Qt reports the driver's resolution on Windows but 1200 dpi for every printer of CUPS, so
// one the printer does not list (`supported`, e.g. 203 only for a label printer) gives way to
// the highest it lists.
int printResolutionOf(bool toFile, int reported, const QList<int>& supported);

// The pages to paint, from 0, for a document of `pageCount` pages: the range chosen in the
// dialog, last page first when asked, repeated for the copies the printer does not make itself
// (collated when asked). Qt leaves the page order to the application.
QList<int> printerPageOrder(const QPrinter& printer, int pageCount);

// The file name the dialog proposes for printing to a file: the job name with the characters
// no file name may hold ("/" of dates among them) made "-", and ".pdf".
QString printFileNameOf(const QString& jobName);
