/*
 * Builds the cell styles of the statistics workbooks through one base function, so the header,
 * block title, body and gap styles differ only in the arguments they pass, and turns colours into
 * ARGB numbers or text.
 */
#include "core/stats/stats_xlsx_style.h"

#include "core/stats/stats_format.h"

namespace stats {

XlsxCellStyle _statsCenteredStyle(bool bold, bool bordered, std::optional<std::uint32_t> fill,
                                  XlsxNumberFormat numberFormat)
{
    XlsxCellStyle style;
    style.bold = bold;
    style.bordered = bordered;
    if (fill) {
        // The mask drops the alpha byte: 0xFFD9E2F3 is stored as 0xD9E2F3.
        style.fillRgb = *fill & 0xFFFFFFu;
    }
    style.numberFormat = numberFormat;
    return style;
}

XlsxCellStyle statsHeaderStyle()
{
    return _statsCenteredStyle(true, true, _statsHeaderFill);
}

XlsxCellStyle statsBlockTitleStyle()
{
    return _statsCenteredStyle(true, true, _statsBlockTitleFill);
}

XlsxCellStyle statsBodyStyle()
{
    return _statsCenteredStyle();
}

XlsxCellStyle statsGapStyle()
{
    return _statsCenteredStyle(false, false);
}

QString _colorToArgbHex(const QColor& color)
{
    // Padding to 8 digits keeps the leading zeros of a colour with a small alpha.
    return QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

std::uint32_t _achievementFill(double percent)
{
    return statsAchievementColorFor(percent).rgba();
}

} // namespace stats
