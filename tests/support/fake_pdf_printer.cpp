#include "support/fake_pdf_printer.h"

QCoro::Task<bool> FakePdfPrinter::print(QByteArray pdf, PdfPageFormat format, QString jobName)
{
    jobs.append(Job{pdf, format, jobName});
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
