#include "bench_client.h"
#include "bench_probe.h"
#include "core/jobs/job_label_printing.h"
#include "core/outsource/outsource_order_reprint.h"
#include "core/platform/label_fonts.h"
#include "core/platform/pdf_printer.h"
#include "stall_probe.h"
#include "support/await.h"
#include "support/fake_font_source.h"
#include "ui/platform/printer_pdf_job.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kPrints = 5;

// The print dialog accepted with printing to a file, as a user who chose a file printer.
class FilePrinter : public PdfPrinter {
public:
    QCoro::Task<bool> print(QByteArray pdf, PdfPageFormat format, QString jobName) override
    {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(_folder.filePath(printFileNameOf(jobName)));
        printer->setDocName(jobName);
        setDocumentPaper(*printer, format);
        co_await printPdfOnPrinter(printer, pdf);
        co_return true;
    }

private:
    QTemporaryDir _folder;
};

OutsourceOrderHistory threePageVoucher()
{
    OutsourceOrderHistory order;
    order.id = 42;
    order.vendorName = QStringLiteral("宏昌電鍍");
    order.processName = QStringLiteral("電鍍");
    order.processDate = QStringLiteral("2026-12-01");
    order.orderNo = QStringLiteral("OS-0101");
    order.dueDate = QStringLiteral("2026-12-08");
    order.handlerName = QStringLiteral("林美玲");
    for (int i = 1; i <= 15; ++i) {
        OutsourceOrderItem item;
        item.id = i;
        item.controlNo = QStringLiteral("C%1").arg(i);
        item.drawingNo = QStringLiteral("DWG-%1").arg(i);
        item.processName = QStringLiteral("電鍍");
        item.productSpec = QStringLiteral("SUS304／法蘭");
        item.quantity = 10;
        order.items.push_back(item);
    }
    order.controlNumbers = {QStringLiteral("C2026-0001"), QStringLiteral("C2026-0002"), QStringLiteral("C2026-0003")};
    return order;
}

// The longest UI-thread block of each print, median of the prints after the first.
double longestBlockMs(const std::function<void()>& print)
{
    std::vector<double> blocks;
    for (int round = 0; round <= kPrints; ++round) {
        StallProbe stalls;
        print();
        if (round > 0) {
            blocks.push_back(stalls.longestMs());
        }
    }
    return bench::medianOf(blocks);
}

} // namespace

// Printing from the press to the last page painted, with the progress window shown: the job
// label and a voucher of three pages, in the fonts of an offline machine.
int benchClientPrinting(int argc, char** argv)
{
    QApplication app(argc, argv);
    ScopedFakeFontSource source;
    offerLabelSystemFonts(*source, true);
    source->webFonts.insert(NotoSansTcWeight::Regular, localFontData(labelSystemFonts().pairs.constFirst().first.path));
    PdfPrinter::install(std::make_unique<FilePrinter>());
    {
        // In the program the print dialog has just closed when printing starts.
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        bench::wait(50);
    }
    bench::report("print_label_block_ms", longestBlockMs([] {
                      awaitTask(printJobLabel(QStringLiteral("C2026-0001"), QStringLiteral("DWG-77"),
                                              QStringLiteral("J-1"), 120));
                  }));
    bench::report("print_voucher_block_ms",
                  longestBlockMs([] { awaitTask(reprintOutsourceVoucher(threePageVoucher()), 60000); }));
    PdfPrinter::install(nullptr);
    return 0;
}
