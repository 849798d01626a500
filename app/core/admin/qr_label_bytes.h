#pragma once

#include "core/base/diagnostic_line.h"
#include "core/base/worker.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/platform/label_fonts.h"

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include <exception>
#include <optional>

// The bytes of a QR label, built on a worker with the label font pair. When loading or
// building fails, "<subject> PDF fonts failed: " and the error's type go to the standard
// output and the label is built once more with the single label font; a failure of that
// attempt reaches the caller. `texts` are the label's translations, taken on the UI thread.
template <typename Label>
QCoro::Task<QByteArray> buildQrLabelBytes(QString subject,
                                          QByteArray (*build)(JobLabelFontPair, Label, AppTextSnapshot), Label label,
                                          AppTextSnapshot texts)
{
    std::optional<QString> failure;
    try {
        const JobLabelFontPair fonts = co_await loadJobLabelFontPair();
        co_return co_await onWorker(build, fonts, label, texts);
    } catch (const std::exception& error) {
        failure = failureTypeName(error);
    }
    writeDiagnosticLine(lcPrinting(), subject + QStringLiteral(" PDF fonts failed: ") + *failure);
    const PdfFont single = co_await loadJobLabelFont();
    co_return co_await onWorker(build, JobLabelFontPair{single, single}, label, texts);
}
