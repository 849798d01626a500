#pragma once

#include "core/platform/label_fonts.h"
#include "core/platform/pdf_font.h"

#include <QList>
#include <QCoroTask>

// The system fonts that stand in for the PDF writer's Helvetica, which QPdfWriter cannot leave
// unembedded: faces with Helvetica's metrics, in the order they are tried.
const QList<LabelFontFile>& helveticaMetricFontFiles();

// The first of those the font source can read. Does not touch the web fonts. Throws
// FontFileError when none is there, PdfFontError.
QCoro::Task<PdfFont> loadHelveticaMetricFont();
