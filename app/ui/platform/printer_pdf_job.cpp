/*
 * Turns the choices held by a QPrinter into a flat list of page indexes and paints them from PDF
 * bytes. printPdfOnPrinter leads the work: a worker counts the pages, the resolution is set,
 * range, order and copies become one list, and a worker paints it. Painting and the progress
 * window share just an atomic counter, which the window polls with a timer. The paper and file
 * name helpers stand apart from that path.
 */
#include "ui/platform/printer_pdf_job.h"

#include "core/base/worker.h"
#include "core/l10n/app_text.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_page_printing.h"

#include <QApplication>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

constexpr int kProgressPollMs = 100;

// Shows the job and its pages while a worker prints; the worker only counts, the window reads
// the count on the UI thread.
class PrintProgressWindow {
public:
    PrintProgressWindow(const QString& jobName, int pages)
        : _dialog(new QProgressDialog(QApplication::activeWindow()))
    {
        _dialog->setObjectName(QStringLiteral("printProgress"));
        _dialog->setWindowTitle(jobName);
        _dialog->setLabelText(appText("print_in_progress") + QStringLiteral("  ") + jobName);
        _dialog->setCancelButton(nullptr);
        auto* bar = new QProgressBar(_dialog);
        bar->setFormat(QStringLiteral("%v / %m"));
        _dialog->setBar(bar);
        _dialog->setRange(0, pages);
        _dialog->setWindowModality(Qt::NonModal);
        _dialog->setMinimumDuration(0);
        // Without these two, QProgressDialog would hide and reset itself on reaching the last
        // page; here it stays until the job object goes.
        _dialog->setAutoClose(false);
        _dialog->setAutoReset(false);
        _dialog->setValue(0);
        _dialog->show();
        // The dialog is the context object, so when its parent deletes it the connection ends and
        // the lambda does not run on an emptied _dialog.
        QObject::connect(&_poll, &QTimer::timeout, _dialog, [this] { _dialog->setValue(_printed->load()); });
        _poll.start(kProgressPollMs);
    }
    ~PrintProgressWindow()
    {
        _poll.stop();
        if (_dialog) {
            _dialog->deleteLater();
        }
    }
    PrintProgressWindow(const PrintProgressWindow&) = delete;
    PrintProgressWindow& operator=(const PrintProgressWindow&) = delete;

    std::shared_ptr<std::atomic<int>> counter() const { return _printed; }

private:
    // Gone with its parent when the window that was active closes during the job.
    QPointer<QProgressDialog> _dialog;
    QTimer _poll;
    std::shared_ptr<std::atomic<int>> _printed = std::make_shared<std::atomic<int>>(0);
};

int pageCountOf(const QByteArray& pdf)
{
    return PdfBytesDocument(pdf).pageCount();
}

void paintPages(const QByteArray& pdf, const std::shared_ptr<QPrinter>& printer, const QList<int>& pages,
                const std::shared_ptr<std::atomic<int>>& printed)
{
    printPdfPages(pdf, *printer, pages, [&](int done, int) { printed->store(done); });
}

} // namespace

int printResolutionOf(bool toFile, int reported, const QList<int>& supported)
{
    if (toFile) {
        return kFileOutputDpi;
    }
    // With 1200 reported and 203 and 300 supported the result is 300. An empty list must be caught
    // here, since max_element would then return the end iterator.
    if (supported.isEmpty() || supported.contains(reported)) {
        return reported;
    }
    return *std::max_element(supported.cbegin(), supported.cend());
}

QList<int> printerPageOrder(const QPrinter& printer, int pageCount)
{
    int first = 1;
    int last = pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Of 10 pages, 8 to 20 becomes 8 to 10, and 8 to 3 becomes page 8 alone, because the end
        // is held at or above the start. An unset end means the last page.
        first = std::clamp(printer.fromPage(), 1, pageCount);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : pageCount, first, pageCount);
    }
    QList<int> range;
    for (int page = first; page <= last; ++page) {
        range.append(page - 1);
    }
    // Reversed before the copies are added, so each collated copy runs backwards by itself.
    if (printer.pageOrder() == QPrinter::LastPageFirst) {
        std::reverse(range.begin(), range.end());
    }
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<int> order;
    // Two copies of pages 0 and 1 give 0, 1, 0, 1 when collated and 0, 0, 1, 1 when not.
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy) {
            order.append(range);
        }
    } else {
        for (const int page : std::as_const(range)) {
            order.append(QList<int>(copies, page));
        }
    }
    return order;
}

QString printFileNameOf(const QString& jobName)
{
    QString name = jobName.trimmed();
    for (const QChar forbidden : QStringLiteral("/\\:*?\"<>|")) {
        name.replace(forbidden, QLatin1Char('-'));
    }
    return (name.isEmpty() ? QStringLiteral("print") : name) + QStringLiteral(".pdf");
}

void setDocumentPaper(QPrinter& printer, const PdfPageFormat& format)
{
    const QPageLayout layout = format.pageLayout();
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setFullPage(true);
}

QCoro::Task<void> printPdfOnPrinter(std::shared_ptr<QPrinter> printer, QByteArray pdf)
{
    const int pageCount = co_await onWorker(pageCountOf, pdf);
    // A paper picked in the dialog brings its margins back; the document holds its own.
    printer->setFullPage(true);
    // Must come before painting begins, as QPrinter needs its resolution before a QPainter opens
    // on it.
    printer->setResolution(printResolutionOf(printer->outputFormat() == QPrinter::PdfFormat, printer->resolution(),
                                             printer->supportedResolutions()));
    const QList<int> pages = printerPageOrder(*printer, pageCount);
    // The maximum includes repeated copies: 3 pages printed twice count to 6. The window lives in
    // the coroutine frame, so it goes away both after painting and when painting throws.
    PrintProgressWindow progress(printer->docName(), int(pages.size()));
    const std::shared_ptr<std::atomic<int>> printed = progress.counter();
    co_await onWorker(paintPages, pdf, printer, pages, printed);
}
