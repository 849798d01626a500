#pragma once

#include "core/platform/pdf_page_format.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QCoroTask>

#include <functional>

class PdfDocumentBuilder;

// The page of the work-order, employee and machine labels: 80 × 50 mm, margins top and
// bottom 3 mm, left and right 4 mm, leaving a 72 × 44 mm content box.
PdfPageFormat labelPageFormat();
// The paper the labels are handed to the print dialog with: 50 × 80 mm, no margins.
PdfPageFormat labelPrintFormat();

// One label page. `draw` lays out the content box; everything in it is turned by 180° about
// the box's centre, so it prints upside down relative to the page.
QByteArray buildLabelPdf(const QString& title,
                         const std::function<void(PdfDocumentBuilder& pdf, const QRectF& box)>& draw);

// The label print step: the print dialog at labelPrintFormat() under `jobName`. Completes when
// the dialog has finished; whether the user printed or cancelled is not reported. Throws
// PrintError.
QCoro::Task<void> printLabelPdf(QByteArray pdf, QString jobName);
