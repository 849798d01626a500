/*
 * Builds the badge PDF and passes it to the label print step, behind a replaceable printer that
 * the free function looks up on each call.
 */
#include "core/admin/employee_qr_label_printer.h"

#include "core/admin/employee_qr_label_pdf.h"
#include "core/admin/qr_label_bytes.h"
#include "core/jobs/label_page.h"

namespace {

class PrintDialogBadgePrinter final : public EmployeeQrLabelPrinter {
public:
    QCoro::Task<void> print(EmployeeQrLabel label) override
    {
        // The texts are taken before the first suspension, so the badge keeps the language in use
        // when printing was asked for.
        AppTextSnapshot texts = AppTextSnapshot::take(employeeQrLabelTextKeys());
        const QByteArray pdf = co_await buildQrLabelBytes<EmployeeQrLabel>(
            QStringLiteral("Employee QR"), &buildEmployeeQrLabelPdf, std::move(label), std::move(texts));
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
