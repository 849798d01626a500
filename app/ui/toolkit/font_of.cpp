/*
 * Works on a copy, so the base font's family and other attributes carry over.
 */
#include "ui/toolkit/font_of.h"

QFont fontOf(const QFont& base, int pixelSize, bool bold)
{
    QFont font(base);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
