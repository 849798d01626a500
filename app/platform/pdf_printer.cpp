#include "platform/pdf_printer.h"

#include "platform/pdf_bytes_document.h"
#include "platform/pdf_page_printing.h"
#include "toolkit/dialogs.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace {

class PrintDialogPrinter : public PdfPrinter {
public:
    QCoro::Task<bool> print(QByteArray pdf, PdfPageFormat format, QString jobName) override
    {
        // Checked before the dialog opens, so a broken document never reaches the printer.
        const PdfBytesDocument checked(pdf);
        Q_UNUSED(checked);

        // The dialog points at the printer until it is deleted, after it closed.
        auto* printer = new QPrinter(QPrinter::HighResolution);
        printer->setDocName(jobName);
        printer->setPageLayout(format.pageLayout());
        // After the layout, which would bring its own margins back.
        printer->setFullPage(true);
        auto* dialog = new QPrintDialog(printer, QApplication::activeWindow());
        QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });

        const int result = co_await awaitDialog(dialog);
        if (result != QDialog::Accepted) {
            co_return false;
        }
        printPdfPages(pdf, *printer);
        co_return true;
    }
};

std::unique_ptr<PdfPrinter>& slot()
{
    static std::unique_ptr<PdfPrinter> printer;
    return printer;
}

} // namespace

PdfPrinter& PdfPrinter::instance()
{
    if (!slot()) {
        slot() = std::make_unique<PrintDialogPrinter>();
    }
    return *slot();
}

void PdfPrinter::install(std::unique_ptr<PdfPrinter> printer)
{
    slot() = std::move(printer);
}
