/*
 * Draws the three scan icons as vector shapes. Each function passes its shapes to drawnIcon(),
 * which prepares a transparent pixmap, scales the painter to the grid and sets an outline pen
 * before calling back. The shapes therefore use grid units, and a callback that needs filled parts
 * switches pen and brush itself.
 */
#include "scan/scan_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Drawn on a 24-unit grid, rendered large enough to stay sharp on high-DPI screens.
constexpr int kPixmapSize = 96;
// Floating point, so the scale is not cut to a whole number: 96 / 24 is exactly 4, but a pixmap of
// 100 needs about 4.17.
constexpr qreal kGrid = 24.0;

QIcon drawnIcon(const QColor& color, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(kPixmapSize, kPixmapSize);
    // A new pixmap has undefined content, so it must be cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kPixmapSize / kGrid, kPixmapSize / kGrid);
    // The width is in grid units as well: 1.8 becomes 7.2 pixels at scale 4.
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    // Ends painting before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon scanKeyboardIcon(const QColor& color)
{
    return drawnIcon(color, [color](QPainter& p) {
        p.drawRoundedRect(QRectF(2, 5.5, 20, 13), 2, 2);
        // The keys are filled without an outline: the 1.8 pen would widen each 1.8 key to 3.6,
        // more than the 3.2 step between them, and they would merge.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 5; ++column) {
                // The last column starts at 4.6 + 4 * 3.2 = 17.4 and ends at 19.2, inside the
                // frame's right edge at 22.
                p.drawRect(QRectF(4.6 + column * 3.2, 8 + row * 3, 1.8, 1.8));
            }
        }
        p.drawRoundedRect(QRectF(7, 14.2, 10, 1.9), 0.6, 0.6);
    });
}

QIcon scanCameraIcon(const QColor& color)
{
    return drawnIcon(color, [](QPainter& p) {
        QPainterPath body;
        body.moveTo(2.5, 8.5);
        // Each curve rounds a body corner by 2 units, with the square corner as its control point.
        body.quadTo(2.5, 6.5, 4.5, 6.5);
        body.lineTo(7.5, 6.5);
        body.lineTo(9, 4);
        body.lineTo(15, 4);
        body.lineTo(16.5, 6.5);
        body.lineTo(19.5, 6.5);
        body.quadTo(21.5, 6.5, 21.5, 8.5);
        body.lineTo(21.5, 18);
        body.quadTo(21.5, 20, 19.5, 20);
        body.lineTo(4.5, 20);
        body.quadTo(2.5, 20, 2.5, 18);
        body.closeSubpath();
        p.drawPath(body);
        p.drawEllipse(QPointF(12, 13), 4, 4);
    });
}

QIcon scanFocusIcon(const QColor& color)
{
    return drawnIcon(color, [color](QPainter& p) {
        // Each bracket has two arms of 5 units, so the top left one runs (3, 8), (3, 3), (8, 3)
        // and every side stays open from 8 to 16.
        const qreal a = 3, b = 21, arm = 5;
        p.drawPolyline(QPolygonF({{a, a + arm}, {a, a}, {a + arm, a}}));
        p.drawPolyline(QPolygonF({{b - arm, a}, {b, a}, {b, a + arm}}));
        p.drawPolyline(QPolygonF({{b, b - arm}, {b, b}, {b - arm, b}}));
        p.drawPolyline(QPolygonF({{a + arm, b}, {a, b}, {a, b - arm}}));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
    });
}
