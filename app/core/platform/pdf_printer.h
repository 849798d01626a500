#pragma once

#include "core/base/seam.h"

#include "core/platform/pdf_page_format.h"

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <stdexcept>

// The print dialog or the printer failed; a user who cancels is no failure.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Prints finished PDF bytes. The client installs the system print dialog at start-up, tests a
// fake; without one, instance() throws PrintError.
class PdfPrinter : public Seam<PdfPrinter> {
public:
    virtual ~PdfPrinter() = default;
    // Opens the print dialog for paper of `format` (size and margins) under `jobName`; every
    // page is printed from `pdf` as it is. True when it printed, false when the user cancelled.
    // Throws PdfReadError for bytes that are no PDF (before the dialog opens), PrintError.
    virtual QCoro::Task<bool> print(QByteArray pdf, PdfPageFormat format, QString jobName) = 0;
};

template <>
std::unique_ptr<PdfPrinter> Seam<PdfPrinter>::createDefault();
