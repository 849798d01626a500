/*
 * Draws the icons of the home cards in code, as outlines that strokedPathIcon turns into a QIcon
 * of the wanted colour. homeModuleIcon is the way in: it fetches the scanner icon from the toolkit
 * and builds the others from iconPath, which collects the shapes of one icon in a single path.
 * Nothing is cached here, so a call builds its path anew.
 */
#include "modules/home_module_icons.h"

#include "toolkit/icons.h"

#include <QPainterPath>
#include <QtMath>

namespace {

// Adds a segment of its own: moveTo starts a new subpath, so nothing joins it to the shape drawn
// before.
void line(QPainterPath& path, qreal x1, qreal y1, qreal x2, qreal y2)
{
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
}

// Paths on the 24 x 24 grid of strokedPathIcon.
QPainterPath iconPath(HomeModuleIcon icon)
{
    QPainterPath path;
    switch (icon) {
    case HomeModuleIcon::assignment:
        path.addRoundedRect(QRectF(4.5, 4.5, 15, 17), 2, 2);
        // This small box spans y 2.5 to 6.5 and so straddles the top edge of the large one at 4.5.
        path.addRect(QRectF(9, 2.5, 6, 4));
        line(path, 8, 11, 16, 11);
        line(path, 8, 15, 16, 15);
        break;
    case HomeModuleIcon::inventory:
        path.addRect(QRectF(3, 3.5, 18, 5));
        path.addRect(QRectF(4.5, 8.5, 15, 12));
        line(path, 10, 12.5, 14, 12.5);
        break;
    case HomeModuleIcon::buildCircle:
        path.addEllipse(QPointF(12, 12), 9.5, 9.5);
        // The line ends inside the small circle: (14, 10) is about 1.4 from its centre (15, 9),
        // less than the radius of 2, so the two strokes meet.
        line(path, 9, 15, 14, 10);
        path.addEllipse(QPointF(15, 9), 2, 2);
        break;
    case HomeModuleIcon::precisionManufacturing:
        line(path, 3, 21, 12, 21);
        line(path, 7.5, 21, 7.5, 15);
        line(path, 7.5, 15, 13, 8);
        line(path, 13, 8, 18.5, 11);
        path.addEllipse(QPointF(7.5, 15), 1.8, 1.8);
        path.addEllipse(QPointF(13, 8), 1.8, 1.8);
        line(path, 18.5, 11, 18.5, 15);
        line(path, 16.5, 15, 20.5, 15);
        break;
    case HomeModuleIcon::warning:
        path.moveTo(12, 3.5);
        path.lineTo(21.5, 20);
        path.lineTo(2.5, 20);
        path.closeSubpath();
        line(path, 12, 9.5, 12, 14);
        // Only 0.2 long: the width of the stroke makes it the dot under the bar.
        line(path, 12, 17, 12, 17.2);
        break;
    case HomeModuleIcon::dashboard:
        path.addRect(QRectF(3.5, 3.5, 7, 9));
        path.addRect(QRectF(13.5, 3.5, 7, 5));
        path.addRect(QRectF(3.5, 15.5, 7, 5));
        path.addRect(QRectF(13.5, 11.5, 7, 9));
        break;
    case HomeModuleIcon::reportProblem:
        // A nearly regular octagon: the straight sides are 15.7 - 8.3 = 7.4 long, and corners cut
        // by 5.3 give slanted sides of about 7.5.
        path.moveTo(8.3, 3);
        path.lineTo(15.7, 3);
        path.lineTo(21, 8.3);
        path.lineTo(21, 15.7);
        path.lineTo(15.7, 21);
        path.lineTo(8.3, 21);
        path.lineTo(3, 15.7);
        path.lineTo(3, 8.3);
        path.closeSubpath();
        line(path, 12, 7.5, 12, 13);
        line(path, 12, 16.3, 12, 16.5);
        break;
    case HomeModuleIcon::pauseCircle:
        path.addEllipse(QPointF(12, 12), 9.5, 9.5);
        line(path, 10, 8.5, 10, 15.5);
        line(path, 14, 8.5, 14, 15.5);
        break;
    case HomeModuleIcon::barChart:
        line(path, 3.5, 20.5, 20.5, 20.5);
        line(path, 6.5, 17, 6.5, 11);
        line(path, 12, 17, 12, 5);
        line(path, 17.5, 17, 17.5, 13);
        break;
    case HomeModuleIcon::settings:
        path.addEllipse(QPointF(12, 12), 3, 3);
        for (int i = 0; i < 8; ++i) {
            // Eight spokes 45 degrees apart, each from radius 6, where it touches the ring added
            // below, out to radius 9. For i = 2 the angle is 90 degrees and the spoke runs from
            // (12, 18) to (12, 21), downwards because y grows that way.
            const qreal angle = i * M_PI / 4;
            line(path, 12 + 6 * qCos(angle), 12 + 6 * qSin(angle), 12 + 9 * qCos(angle), 12 + 9 * qSin(angle));
        }
        path.addEllipse(QPointF(12, 12), 6, 6);
        break;
    case HomeModuleIcon::documentScanner:
        // Four open corners; the moveTo before each keeps it from being joined to the last one.
        path.moveTo(3, 7);
        path.lineTo(3, 3);
        path.lineTo(7, 3);
        path.moveTo(17, 3);
        path.lineTo(21, 3);
        path.lineTo(21, 7);
        path.moveTo(21, 17);
        path.lineTo(21, 21);
        path.lineTo(17, 21);
        path.moveTo(7, 21);
        path.lineTo(3, 21);
        path.lineTo(3, 17);
        path.addRect(QRectF(7, 6, 10, 12));
        line(path, 9.5, 10, 14.5, 10);
        line(path, 9.5, 14, 14.5, 14);
        break;
    case HomeModuleIcon::shippingTruck:
        path.addRect(QRectF(2.5, 6, 12, 10));
        // Left open on one side: the right edge of the box above, at x = 14.5, closes the cab
        // between y 9 and 16.
        path.moveTo(14.5, 9);
        path.lineTo(18.5, 9);
        path.lineTo(21.5, 12.5);
        path.lineTo(21.5, 16);
        path.lineTo(14.5, 16);
        path.addEllipse(QPointF(7, 18), 2, 2);
        path.addEllipse(QPointF(17.5, 18), 2, 2);
        break;
    case HomeModuleIcon::receipt:
        path.moveTo(5, 2.5);
        path.lineTo(5, 21.5);
        // The lower edge zigzags between y 21.5 and 20 in steps of about 2.4, ending level with
        // where it began.
        path.lineTo(7.3, 20);
        path.lineTo(9.7, 21.5);
        path.lineTo(12, 20);
        path.lineTo(14.3, 21.5);
        path.lineTo(16.7, 20);
        path.lineTo(19, 21.5);
        path.lineTo(19, 2.5);
        path.closeSubpath();
        line(path, 8.5, 8, 15.5, 8);
        line(path, 8.5, 12, 15.5, 12);
        line(path, 8.5, 16, 12.5, 16);
        break;
    case HomeModuleIcon::qrScanner:  // the toolkit's own
        break;
    case HomeModuleIcon::chevronRight:
        path.moveTo(9, 5.5);
        path.lineTo(15.5, 12);
        path.lineTo(9, 18.5);
        break;
    }
    return path;
}

} // namespace

QIcon homeModuleIcon(HomeModuleIcon icon, const QColor& color)
{
    // Has to come before the call of iconPath, which returns an empty path for this value.
    if (icon == HomeModuleIcon::qrScanner) {
        return toolkitIcon(ToolkitIcon::QrScanner, color);
    }
    return strokedPathIcon(iconPath(icon), color);
}
