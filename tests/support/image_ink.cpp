/*
 * Finds the box around dark pixels by testing each pixel of an area; the millimetre form turns its
 * region into pixels, runs the same scan and converts the box back.
 */
#include "support/image_ink.h"

#include <QColor>

QRect inkBounds(const QImage& image, const QRect& within)
{
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QRectF inkBoundsMm(const QImage& page, const QRectF& regionMm, double dpi)
{
    const double scale = pixelsPerMm(dpi);
    // Rounds outward to whole pixels: at 254 dpi, 1.25 mm starts at pixel 12.
    const QRect region = QRectF(regionMm.topLeft() * scale, regionMm.size() * scale).toAlignedRect();
    const QRect ink = inkBounds(page, region);
    return ink.isNull() ? QRectF() : QRectF(QPointF(ink.topLeft()) / scale, QSizeF(ink.size()) / scale);
}
