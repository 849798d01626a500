#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

// The bounding box of the dark pixels (gray below 128) inside `within` (the whole image when
// null); a null rectangle when there are none.
QRect inkBounds(const QImage& image, const QRect& within = QRect());
// Pixels per millimetre at a resolution in dots per inch, for finding places on rendered pages.
inline double pixelsPerMm(double dpi)
{
    return dpi / 25.4;
}
// The same for a page rendered at `dpi`, with the region and the result in millimetres.
QRectF inkBoundsMm(const QImage& page, const QRectF& regionMm, double dpi);
