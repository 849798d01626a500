#pragma once

#include "core/l10n/app_text_snapshot.h"
#include "core/platform/label_fonts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The job number and control number of a label, trimmed and not empty.
class JobLabelPdfPayload {
public:
    QString jobNo() const { return _jobNo; }
    QString controlNo() const { return _controlNo; }

private:
    JobLabelPdfPayload(QString jobNo, QString controlNo)
        : _jobNo(std::move(jobNo))
        , _controlNo(std::move(controlNo))
    {
    }
    friend JobLabelPdfPayload jobLabelPdfPayload(const QString& controlNo, const QString& jobNo);

    QString _jobNo;
    QString _controlNo;
};

// The label's geometry: page width and height in millimetres, as computed from points, and the
// width of the Code 128 symbol.
struct JobLabelPdfDebug {
    double widthMm = 0;
    double heightMm = 0;
    double barcodeWidthMm = 0;
};

// Throws std::invalid_argument "jobNo and controlNo must be non-empty after trim".
JobLabelPdfPayload jobLabelPdfPayload(const QString& controlNo, const QString& jobNo);
JobLabelPdfDebug jobLabelPdfDebug();

// The one-page work-order label: header, job number, Code 128 of the control number, drawing
// number and quantity, all in the pair's bold font. The texts come from AppText:
// "print_job_header", "print_job_control_no_label", "drawing_no", "quantity". Throws
// BarcodeError for a control number Code 128 cannot carry, PdfBuildError when writing fails.
QByteArray buildJobLabelPdf(const QString& controlNo, const QString& drawingNo, const JobLabelFontPair& fonts,
                            const QString& jobNo, qint64 quantity);
// The same with the texts taken before (jobLabelTextKeys()), for building on a worker.
QByteArray buildJobLabelPdf(QString controlNo, QString drawingNo, JobLabelFontPair fonts, QString jobNo,
                            qint64 quantity, AppTextSnapshot texts);
const QStringList& jobLabelTextKeys();
