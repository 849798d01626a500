/*
 * Draws each menu icon as a vector path and packs it into a QIcon at three pixel sizes. The path
 * stays in grid units and the painter's scale fits it to each pixmap, so a new shape needs only
 * its own case in the switch.
 */
#include "erp/erp_menu_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Paths on a 24 x 24 grid, stroked 2 units wide.
QPainterPath iconPath(ErpMenuIcon icon)
{
    QPainterPath path;
    switch (icon) {
    case ErpMenuIcon::Search:
        path.addEllipse(QPointF(10, 10), 6, 6);
        // Starts just outside the circle, whose edge crosses the diagonal at about 14.24.
        path.moveTo(14.5, 14.5);
        path.lineTo(20.5, 20.5);
        break;
    case ErpMenuIcon::AddBox:
        path.addRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
        path.moveTo(12, 8);
        path.lineTo(12, 16);
        path.moveTo(8, 12);
        path.lineTo(16, 12);
        break;
    case ErpMenuIcon::PhotoCamera:
        path.addRoundedRect(QRectF(2.5, 6.5, 19, 14), 2, 2);
        path.addEllipse(QPointF(12, 13.5), 4, 4);
        path.moveTo(8, 6.5);
        path.lineTo(9.5, 3.5);
        path.lineTo(14.5, 3.5);
        path.lineTo(16, 6.5);
        break;
    case ErpMenuIcon::Assignment:
        path.addRoundedRect(QRectF(4.5, 4.5, 15, 17), 2, 2);
        path.addRect(QRectF(9, 2.5, 6, 4));
        path.moveTo(8, 11);
        path.lineTo(16, 11);
        path.moveTo(8, 15);
        path.lineTo(16, 15);
        break;
    }
    return path;
}

} // namespace

QIcon erpMenuIcon(ErpMenuIcon icon, const QColor& color)
{
    QIcon result;
    for (const int size : {24, 48, 96}) {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        // The pen width is scaled as well: 2 units become 4 pixels at size 48 and 8 at 96.
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(iconPath(icon));
        result.addPixmap(pixmap);
    }
    return result;
}
