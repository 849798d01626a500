#include "ui/platform/print_dialog_printer.h"

#include "core/base/worker.h"
#include "core/platform/pdf_bytes_document.h"
#include "ui/platform/file_dialogs.h"
#include "ui/platform/printer_pdf_job.h"
#include "ui/toolkit/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace {

int checkedPageCount(const QByteArray& pdf)
{
    return PdfBytesDocument(pdf).pageCount();
}

// Qt's own dialog (not the Windows one) proposes the job name as the file to print to, where
// the "/" of a date would name folders, and in the working folder. The file goes where the
// save dialogs open, the user's documents, else (a system without one) the home folder.
void proposePrintFileName(QPrintDialog& dialog, const QString& jobName)
{
    auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!fileName) {
        return;
    }
    const QDir documents(saveDialogFolder());
    const QDir folder(documents.exists() ? documents : QDir::home());
    fileName->setText(folder.filePath(printFileNameOf(jobName)));
}

// Whether the paper the accepted dialog left on the printer is one the user picked. Qt's own
// dialog puts the paper of its page setup (a dialog of its own, "Properties") on the printer,
// its default one unless the user confirmed a paper there; a native dialog leaves the
// document's paper unless the user changed it.
bool paperPickedIn(const QPrintDialog& dialog)
{
    const QList<QDialog*> pageSetups = dialog.findChildren<QDialog*>();
    return pageSetups.isEmpty() || std::any_of(pageSetups.cbegin(), pageSetups.cend(), [](const QDialog* pageSetup) {
               return pageSetup->result() == QDialog::Accepted;
           });
}

} // namespace

QCoro::Task<bool> PrintDialogPrinter::print(QByteArray pdf, PdfPageFormat format, QString jobName)
{
    // Checked before the dialog opens, so a broken document never reaches the printer.
    const int pageCount = co_await onWorker(checkedPageCount, pdf);

    // Both the dialog (until it is deleted) and the printing below use the printer.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    setDocumentPaper(*printer, format);
    auto* dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->setMinMax(1, pageCount);
    proposePrintFileName(*dialog, jobName);
    // The connection holds a share of the printer for as long as the dialog exists.
    QObject::connect(dialog, &QObject::destroyed, [printer] {});
    QPointer<QPrintDialog> open(dialog);

    const int result = co_await awaitDialog(dialog);
    if (result != QDialog::Accepted) {
        co_return false;
    }
    if (!open || !paperPickedIn(*open)) {
        setDocumentPaper(*printer, format);
    }
    // The dialog lets go of the printer before a worker paints on it.
    delete open.data();
    co_await printPdfOnPrinter(printer, pdf);
    co_return true;
}
