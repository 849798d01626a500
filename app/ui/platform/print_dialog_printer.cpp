#include "ui/platform/print_dialog_printer.h"

#include "core/base/worker.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_page_printing.h"
#include "ui/toolkit/dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

QCoro::Task<bool> PrintDialogPrinter::print(QByteArray pdf, PdfPageFormat format, QString jobName)
{
    // Checked before the dialog opens, so a broken document never reaches the printer.
    const PdfBytesDocument checked(pdf);
    Q_UNUSED(checked);

    // Both the dialog (until it is deleted) and the printing below use the printer.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(format.pageLayout());
    // After the layout, which would bring its own margins back.
    printer->setFullPage(true);
    auto* dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    // The connection holds a share of the printer for as long as the dialog exists.
    QObject::connect(dialog, &QObject::destroyed, [printer] {});
    QPointer<QPrintDialog> open(dialog);

    const int result = co_await awaitDialog(dialog);
    if (result != QDialog::Accepted) {
        co_return false;
    }
    // The dialog lets go of the printer before a worker paints on it.
    delete open.data();
    // Rendering the pages at the printer's resolution takes far longer than a frame.
    co_await onWorker(
        [](const QByteArray& bytes, const std::shared_ptr<QPrinter>& device) { printPdfPages(bytes, *device); }, pdf,
        printer);
    co_return true;
}
