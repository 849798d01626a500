#include "bench_client.h"

#include "bench_probe.h"
#include "core/jobs/job_label_pdf.h"
#include "core/l10n/app_text.h"
#include "core/platform/label_fonts.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/pdf_content.h"

#include <QApplication>

// The work-order label as the client makes it, `count` times in one process: the label fonts
// (system files, as offline) and the PDF. Reports each label's time, the memory before the
// first and the peak after the last, and whether every label has the same content.
int benchClientLabels(int argc, char** argv, int count)
{
    QApplication app(argc, argv);
    devserver::DevServer server;
    const int port = server.start(0);
    {
        std::lock_guard lock(server.state().mutex);
        devserver::Json& texts = server.state().texts["zh-TW"];
        texts["print_job_header"] = "製令單";
        texts["print_job_control_no_label"] = "管制編號";
        texts["drawing_no"] = "圖號";
        texts["quantity"] = "數量";
    }
    qputenv("TOVRA_SERVER_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
    if (!awaitTask(AppText::load(QStringLiteral("zh-TW"),
                                 {QStringLiteral("print_job_header"), QStringLiteral("print_job_control_no_label"),
                                  QStringLiteral("drawing_no"), QStringLiteral("quantity")}))) {
        return 1;
    }
    bench::report("rss_before_kb", double(bench::statusKb("VmRSS")));
    QByteArray first;
    bool identical = true;
    for (int i = 1; i <= count; ++i) {
        const long long start = bench::monotonicNs();
        const JobLabelFontPair fonts = awaitTask(loadJobOrderLabelFontPair());
        const QByteArray pdf = buildJobLabelPdf(QStringLiteral("JC20261020-001"), QStringLiteral("DWG-778-01"), fonts,
                                                QStringLiteral("J2024-001"), 120);
        bench::report(QStringLiteral("label_%1_ms").arg(i).toLatin1().constData(), bench::msSince(start));
        if (i == 1) {
            first = pdfWithoutCreationDate(pdf);
        } else {
            identical = identical && pdfWithoutCreationDate(pdf) == first;
        }
    }
    bench::report("hwm_kb", double(bench::statusKb("VmHWM")));
    bench::report("labels_identical", identical ? 1 : 0);
    return 0;
}
