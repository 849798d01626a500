#include "platform/pdf_printer.h"

#include "platform/pdf_bytes_document.h"
#include "platform/pdf_page_printing.h"
#include "toolkit/dialogs.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace {

class PrintDialogPrinter : public PdfPrinter {
public:
    QCoro::Task<bool> print(QByteArray pdf, PdfPageFormat format, QString jobName) override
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
