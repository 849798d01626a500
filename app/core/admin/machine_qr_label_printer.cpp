/*
 * Joins the two halves of printing a machine label: the PDF is built on a worker, then handed to
 * the print dialog.
 */
#include "core/admin/machine_qr_label_printer.h"

#include "core/admin/machine_qr_label_pdf.h"
#include "core/admin/qr_label_bytes.h"
#include "core/jobs/label_page.h"

QCoro::Task<void> printMachineQrLabel(QString machineCode, QString displayName, QString payload)
{
    MachineQrLabel label{std::move(machineCode), std::move(displayName), std::move(payload)};
    // Taken before the first co_await, while still on the calling thread; the worker then reads
    // only this snapshot.
    AppTextSnapshot texts = AppTextSnapshot::take(machineQrLabelTextKeys());
    const QByteArray pdf = co_await buildQrLabelBytes<MachineQrLabel>(
        QStringLiteral("Machine QR"), &buildMachineQrLabelPdf, std::move(label), std::move(texts));
    co_await printLabelPdf(pdf, QStringLiteral("TovraMachineQr"));
}
