#pragma once

#include "core/platform/pdf_printer.h"

// The system print dialog; the client installs it as the PdfPrinter at start-up.
class PrintDialogPrinter : public PdfPrinter {
public:
    QCoro::Task<bool> print(QByteArray pdf, PdfPageFormat format, QString jobName) override;
};
