#pragma once

#include "core/platform/pdf_font.h"
#include "core/platform/pdf_page_format.h"

#include <QByteArray>
#include <QStringList>
#include <QCoroTask>

// The label page: 80 × 40 mm without margins.
PdfPageFormat outsourceLabelPageFormat();
// The paper the labels are handed to the print dialog with: 40 × 80 mm, no margins.
PdfPageFormat outsourceLabelPrintFormat();

// The values the labels carry: trimmed, empty ones dropped. Throws
// OutsourceDocumentArgumentError unless 1 to 500 remain, BarcodeError naming the first value
// that Code 128 cannot carry.
QStringList outsourceLabelValues(const QStringList& controlNumbers);

// Two labels a page, each a Code 128 symbol of the value with the value below it, turned by
// 180°; a 0.4 pt rule between the two. Takes checked values. Throws PdfBuildError.
QByteArray writeOutsourceLabelPdf(const QStringList& values, const PdfFont& font);

// Checks the values, loads the Helvetica stand-in (never the web fonts) and writes the labels
// on a worker. Throws what outsourceLabelValues and loadHelveticaMetricFont throw, PdfBuildError.
QCoro::Task<QByteArray> buildOutsourceLabelPdf(QStringList controlNumbers);
