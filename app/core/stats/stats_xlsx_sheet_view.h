#pragma once

#include <QByteArray>

// The post-process of a written workbook: centred, wrapped alignment in the style sheet, and on
// every worksheet `headerRows` frozen rows and a filter over the used range. Entries it leaves
// as they are keep their compressed bytes; a package it does not change comes back as it was.
// Throws std::runtime_error for a package it cannot read or write and for XML that is not UTF-8.
// Worksheets whose writer already wrote exactly that pane and filter need not be inflated to be
// found final: `StatsSheetViews::written` reads the style sheet alone.
enum class StatsSheetViews { derive, written };
QByteArray statsXlsxApplySheetViewFeatures(const QByteArray& workbook, int headerRows,
                                           StatsSheetViews sheetViews = StatsSheetViews::derive);

namespace stats {

// One self-closing `alignment` element, centred both ways, wrapped unless it says otherwise.
QByteArray _patchStylesCenterAlign(const QByteArray& element);
// Every self-closing `alignment` element of a style sheet.
QByteArray patchStylesXml(const QByteArray& styles);
// The filter and the frozen pane of one worksheet (UTF-8 XML); unchanged without a dimension.
QByteArray _patchWorksheetXml(const QByteArray& worksheet, int headerRows);

} // namespace stats
