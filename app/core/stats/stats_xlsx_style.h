#pragma once

#include "core/platform/xlsx_workbook_writer.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace stats {

// ARGB fills of the statistics workbooks.
inline constexpr std::uint32_t _statsHeaderFill = 0xFFD9E2F3;     // headers and total rows
inline constexpr std::uint32_t _statsBlockTitleFill = 0xFFBDD7EE; // block titles

// Every style of the statistics workbooks: centred both ways, wrapped, a thin border unless
// `bordered` is false.
XlsxCellStyle _statsCenteredStyle(bool bold = false, bool bordered = true, std::optional<std::uint32_t> fill = {},
                                  XlsxNumberFormat numberFormat = XlsxNumberFormat::General);

XlsxCellStyle statsHeaderStyle();
XlsxCellStyle statsBlockTitleStyle();
XlsxCellStyle statsBodyStyle();
XlsxCellStyle statsGapStyle();

// "FF2E7D32": the colour as 8 upper-case hex digits of ARGB.
QString _colorToArgbHex(const QColor& color);
// The fill of an achievement percentage: green from 85, amber from 80, red below.
std::uint32_t _achievementFill(double percent);

} // namespace stats
