/*
 * Turns an employee label into PDF bytes and passes them on to be printed. Callers enter through
 * printEmployeeQrLabel, which asks the seam for the installed printer. The default printer awaits
 * the PDF first and prints second, so a badge that cannot be built never gets as far as printing.
 */
#include "admin/employee_qr_label_printer.h"

#include "admin/employee_qr_label_pdf.h"
#include "base/diagnostic_line.h"
#include "jobs/label_page.h"

namespace {

// Built with the label font pair; if loading or building fails, once more with one font in
// both places, whose failure reaches the caller.
QCoro::Task<QByteArray> badgeBytes(EmployeeQrLabel label)
{
    // The failure text is carried out of the handler because C++ forbids co_await inside a catch
    // block, and the second attempt has to await its font.
    QString failure;
    try {
        const JobLabelFontPair fonts = co_await loadJobLabelFontPair();
        // The label's fields are passed without being moved, since the second attempt needs them
        // again.
        co_return buildEmployeeQrLabelPdf(label.account, label.name, fonts, label.jobTitle, label.organization,
                                          label.payload);
    } catch (const std::exception& error) {
        failure = failureTypeName(error);
    }
    writeDiagnosticLine(QStringLiteral("Employee QR PDF fonts failed: ") + failure);
    const PdfFont single = co_await loadJobLabelFont();
    co_return buildEmployeeQrLabelPdf(label.account, label.name, JobLabelFontPair{single, single}, label.jobTitle,
                                      label.organization, label.payload);
}

class PrintDialogBadgePrinter final : public EmployeeQrLabelPrinter {
public:
    QCoro::Task<void> print(EmployeeQrLabel label) override
    {
        const QByteArray pdf = co_await badgeBytes(std::move(label));
        co_await printLabelPdf(pdf, QStringLiteral("TovraEmployeeQr"));
    }
};

} // namespace

template <>
std::unique_ptr<EmployeeQrLabelPrinter> Seam<EmployeeQrLabelPrinter>::createDefault()
{
    return std::make_unique<PrintDialogBadgePrinter>();
}

QCoro::Task<void> printEmployeeQrLabel(EmployeeQrLabel label)
{
    co_await EmployeeQrLabelPrinter::instance().print(std::move(label));
}
