/*
 * Prints an already opened outsource order again, either as a voucher or as its labels. Both
 * coroutines build a PDF first and then hand it to the shared printer, so a failed build throws
 * before print is called. They take the order by value, which keeps it alive across the awaits.
 */
#include "core/outsource/outsource_order_reprint.h"

#include "core/outsource/outsource_label_pdf.h"
#include "core/outsource/outsource_order_pdf.h"
#include "core/platform/pdf_printer.h"

namespace {

QString slashDate(QString date)
{
    return date.replace(QLatin1Char('-'), QLatin1Char('/'));
}

} // namespace

QCoro::Task<bool> reprintOutsourceVoucher(OutsourceOrderHistory order)
{
    OutsourceVoucherTexts texts;
    texts.vendorName = order.vendorName;
    texts.processDate = slashDate(order.processDate);
    texts.orderNo = order.orderNo;
    texts.dueDate = slashDate(order.dueDate);
    texts.handlerName = order.handlerName;
    texts.remarks = order.remarks;
    const QByteArray pdf = co_await buildOutsourceOrderPdf(order.items, texts);
    // The job name uses the order's own date, as slashDate changed only a copy: "2024-05-01" in
    // the name is "2024/05/01" on the voucher.
    co_return co_await PdfPrinter::instance().print(pdf, outsourceVoucherPageFormat(),
                                                    QStringLiteral("outsource-") + order.processName + QLatin1Char('-')
                                                        + order.processDate);
}

QCoro::Task<bool> reprintOutsourceLabels(OutsourceOrderHistory order)
{
    const QByteArray pdf = co_await buildOutsourceLabelPdf(order.controlNumbers);
    co_return co_await PdfPrinter::instance().print(pdf, outsourceLabelPrintFormat(),
                                                    QStringLiteral("outsource-label-") + QString::number(order.id));
}
