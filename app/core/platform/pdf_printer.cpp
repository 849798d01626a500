/*
 * Asking the seam for its default printer throws PrintError here.
 */
#include "core/platform/pdf_printer.h"

template <>
std::unique_ptr<PdfPrinter> Seam<PdfPrinter>::createDefault()
{
    throw PrintError("no printer is installed");
}
