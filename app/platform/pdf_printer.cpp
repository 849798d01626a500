/*
 * Keeps the process's one printer in a static slot. instance() throws PrintError until install()
 * has filled it; installing again destroys the previous printer.
 */
#include "platform/pdf_printer.h"

namespace {

std::unique_ptr<PdfPrinter>& slot()
{
    static std::unique_ptr<PdfPrinter> printer;
    return printer;
}

} // namespace

PdfPrinter& PdfPrinter::instance()
{
    if (!slot()) {
        throw PrintError("no printer is installed");
    }
    return *slot();
}

void PdfPrinter::install(std::unique_ptr<PdfPrinter> printer)
{
    slot() = std::move(printer);
}
