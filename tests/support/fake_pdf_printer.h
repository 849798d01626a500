#pragma once

#include "core/platform/pdf_printer.h"

#include <QList>

#include <optional>

// Stands in for the print dialog: records every job and answers as the test says.
class FakePdfPrinter : public PdfPrinter {
public:
    struct Job {
        QByteArray pdf;
        PdfPageFormat format;
        QString jobName;
    };

    QCoro::Task<bool> print(QByteArray pdf, PdfPageFormat format, QString jobName) override;

    QList<Job> jobs;
    bool printed = true;            // the dialog's answer
    std::optional<QString> failure; // when set, the dialog fails with PrintError
    bool pagesHeld = false;         // the pages come out after the dialog once the test sets it false
};

// Installs a FakePdfPrinter for the lifetime of this object.
class ScopedFakePdfPrinter {
public:
    ScopedFakePdfPrinter();
    ~ScopedFakePdfPrinter();
    FakePdfPrinter* operator->() const { return _printer; }
    FakePdfPrinter& operator*() const { return *_printer; }

private:
    FakePdfPrinter* _printer;
};
