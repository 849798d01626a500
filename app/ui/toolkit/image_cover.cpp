/*
 * Scales to the larger of the two ratios and centres the result: a 100 x 50 image over 60 x 60
 * becomes 120 x 60 and loses 30 on each side.
 */
#include "ui/toolkit/image_cover.h"

#include <QPainter>

void drawImageCovering(QPainter& painter, const QRect& area, const QImage& image)
{
    if (image.isNull() || area.isEmpty()) {
        return;
    }
    const QSizeF scaled = QSizeF(image.size()).scaled(QSizeF(area.size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target(area.x() + (area.width() - scaled.width()) / 2,
                        area.y() + (area.height() - scaled.height()) / 2, scaled.width(), scaled.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Intersecting keeps a clip the caller has set.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawImage(target, image);
    painter.restore();
}
