#pragma once

#include "core/jobs/job_label_pdf.h"

#include <QString>
#include <QCoroTask>

// Prints one work-order label and returns its geometry once the print dialog has finished.
// Throws the payload error (std::invalid_argument), BarcodeError for a control number Code
// 128 cannot carry (both before anything is written or shown), a font or PDF error that the
// single-font retry does not absorb, or PrintError.
QCoro::Task<JobLabelPdfDebug> printJobLabel(QString controlNo, QString drawingNo, QString jobNo, qint64 quantity);
