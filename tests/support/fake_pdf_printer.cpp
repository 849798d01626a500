/*
 * Records each print job, waits while the test holds the pages, then ends with the test's failure
 * or answer.
 */
#include "support/fake_pdf_printer.h"

#include <QCoroTimer>

#include <chrono>

QCoro::Task<bool> FakePdfPrinter::print(QByteArray pdf, PdfPageFormat format, QString jobName)
{
    jobs.append(Job{pdf, format, jobName});
    // The outcome is read only after this wait, so a test can still change it meanwhile.
    while (pagesHeld) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
    if (failure) {
        throw PrintError(failure->toStdString());
    }
    co_return printed;
}

ScopedFakePdfPrinter::ScopedFakePdfPrinter()
{
    auto printer = std::make_unique<FakePdfPrinter>();
    _printer = printer.get();
    PdfPrinter::install(std::move(printer));
}

ScopedFakePdfPrinter::~ScopedFakePdfPrinter()
{
    PdfPrinter::install(nullptr);
}
