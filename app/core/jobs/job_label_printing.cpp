/*
 * Prints one work-order label, from checking its two numbers to waiting for the print dialog.
 * printJobLabel checks the numbers, logs the label's geometry, awaits the PDF bytes and passes
 * them to printLabelPdf. The bytes come from _buildJobLabelPdfBytes, which makes up to two
 * attempts with the same texts and different fonts.
 */
#include "core/jobs/job_label_printing.h"

#include "core/base/diagnostic_line.h"
#include "core/base/worker.h"
#include "core/jobs/label_page.h"
#include "core/platform/barcode.h"

#include <charconv>
#include <cmath>

namespace {

// The shortest decimal form that reads back as the same double, with ".0" for whole numbers.
QString shortestDecimal(double value)
{
    char buffer[64];
    // 50.0 comes out as "50" and gets ".0" below, 1e22 comes out as "1e+22" and stays as it is,
    // and infinity or NaN is left alone by the isfinite test.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, int(end - buffer)) : QString::number(value);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

// Built with the work-order label fonts; if loading or building fails, once more with the
// single fallback font, whose failure reaches the caller.
QCoro::Task<QByteArray> _buildJobLabelPdfBytes(QString controlNo, QString drawingNo, QString jobNo, qint64 quantity)
{
    // Built on a worker, with the texts taken here on the UI thread.
    const AppTextSnapshot texts = AppTextSnapshot::take(jobLabelTextKeys());
    // buildJobLabelPdf has two overloads, so the bare name could not be handed to onWorker. The
    // pointer's type picks the one that takes the texts by value.
    QByteArray (*const build)(QString, QString, JobLabelFontPair, QString, qint64, AppTextSnapshot) = &buildJobLabelPdf;
    // Carries the failure's name out of the handler: C++ allows no co_await inside a catch block,
    // so the second attempt has to run after it.
    QString failure;
    try {
        const JobLabelPdfPayload payload = jobLabelPdfPayload(controlNo, jobNo);
        const JobLabelFontPair fonts = co_await loadJobOrderLabelFontPair();
        co_return co_await onWorker(build, payload.controlNo(), drawingNo, fonts, payload.jobNo(), quantity, texts);
    } catch (const std::exception& error) {
        failure = failureTypeName(error);
    }
    writeDiagnosticLine(lcPrinting(), QStringLiteral("Job label PDF fonts failed: ") + failure);
    // Outside the try now: an error raised from here on, the payload's included, goes to the
    // caller.
    const JobLabelPdfPayload payload = jobLabelPdfPayload(controlNo, jobNo);
    const PdfFont single = co_await loadJobLabelFont();
    const JobLabelFontPair singlePair{single, single};
    co_return co_await onWorker(build, payload.controlNo(), drawingNo, singlePair, payload.jobNo(), quantity, texts);
}

} // namespace

QCoro::Task<JobLabelPdfDebug> printJobLabel(QString controlNo, QString drawingNo, QString jobNo, qint64 quantity)
{
    // Checks the numbers first, so that empty ones throw before any log line, font loading or
    // dialog.
    const JobLabelPdfPayload payload = jobLabelPdfPayload(controlNo, jobNo);
    if (!BarcodeSymbol::canEncodeCode128(payload.controlNo())) {
        throw BarcodeError("the control number cannot be printed as Code 128 (1 to 80 printable ASCII characters)");
    }
    const JobLabelPdfDebug debug = jobLabelPdfDebug();
    writeDiagnosticLine(lcPrinting(),
                        QStringLiteral("JobLabel PDF widthMm=%1 heightMm=%2 barcodeWidthMm=%3 jobNo=%4 controlNo=%5")
                            .arg(shortestDecimal(debug.widthMm), shortestDecimal(debug.heightMm),
                                 shortestDecimal(debug.barcodeWidthMm), payload.jobNo(), payload.controlNo()));
    qCDebug(lcPrinting).noquote() << QStringLiteral("JobLabel PDF %1 × %2 mm jobNo=%3 controlNo=%4")
                                         .arg(shortestDecimal(debug.widthMm), shortestDecimal(debug.heightMm),
                                              payload.jobNo(), payload.controlNo());

    // The untrimmed numbers go in; the builder puts them through jobLabelPdfPayload again and so
    // arrives at the same trimmed values.
    const QByteArray pdf = co_await _buildJobLabelPdfBytes(controlNo, drawingNo, jobNo, quantity);
    co_await printLabelPdf(pdf, QStringLiteral("TovraJobLabel_") + payload.controlNo());
    co_return debug;
}
