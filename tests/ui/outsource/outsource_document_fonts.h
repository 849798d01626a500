#pragma once

#include "core/platform/helvetica_metric_font.h"
#include "core/platform/label_fonts.h"
#include "support/fake_font_source.h"

// The fonts the outsourcing documents load, from this machine: the Helvetica stand-in of the
// labels and a CJK face in place of the downloaded Noto Sans TC of the voucher.
inline void offerOutsourceDocumentFonts(FakeFontSource& fonts)
{
    const QString helvetica = helveticaMetricFontFiles().constFirst().path;
    fonts.files.insert(helvetica, localFontData(helvetica));
    fonts.webFonts.insert(NotoSansTcWeight::Regular, localFontData(labelSystemFonts().pairs.constFirst().first.path));
}
