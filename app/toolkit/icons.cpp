/*
 * Draws line icons from vector paths at the size asked for, with no image files. iconPath lays out
 * a shape on a 24 by 24 grid, and StrokedPathIconEngine scales and strokes it whenever QIcon wants
 * it painted. toolkitIcon feeds the built-in shapes through strokedPathIcon, the same entry that
 * callers with a path of their own use.
 */
#include "toolkit/icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

// Coordinates run from 0 to 24 with y pointing down. The pen is 2 units wide, so points need at
// least 1 unit of distance from the edge to avoid being clipped. An icon without a case here would
// give an empty path and draw nothing.
QPainterPath iconPath(ToolkitIcon icon)
{
    QPainterPath path;
    switch (icon) {
    case ToolkitIcon::Back:
        path.moveTo(20, 12);
        path.lineTo(5, 12);
        path.moveTo(11, 5);
        path.lineTo(4, 12);
        path.lineTo(11, 19);
        break;
    case ToolkitIcon::Home:
        path.moveTo(3, 11);
        path.lineTo(12, 3.5);
        path.lineTo(21, 11);
        path.moveTo(6, 9.5);
        path.lineTo(6, 20);
        path.lineTo(18, 20);
        path.lineTo(18, 9.5);
        path.moveTo(10, 20);
        path.lineTo(10, 14);
        path.lineTo(14, 14);
        path.lineTo(14, 20);
        break;
    case ToolkitIcon::Refresh:
        // Moves to the arc's start first; arcTo alone would draw a line to it from the current
        // point. The arc begins at 60 degrees and sweeps 290 counterclockwise to 350, leaving a 70
        // degree gap, with the arrow head's tip near the start at about (15.5, 5.9).
        path.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        path.arcTo(QRectF(5, 5, 14, 14), 60, 290);
        path.moveTo(13.5, 3);
        path.lineTo(16.5, 6);
        path.lineTo(13, 8.5);
        break;
    case ToolkitIcon::QrScanner:
        path.moveTo(3, 8);
        path.lineTo(3, 3);
        path.lineTo(8, 3);
        path.moveTo(16, 3);
        path.lineTo(21, 3);
        path.lineTo(21, 8);
        path.moveTo(21, 16);
        path.lineTo(21, 21);
        path.lineTo(16, 21);
        path.moveTo(8, 21);
        path.lineTo(3, 21);
        path.lineTo(3, 16);
        path.addRect(7, 7, 4, 4);
        path.addRect(13, 7, 4, 4);
        path.addRect(7, 13, 4, 4);
        path.moveTo(13, 13);
        path.lineTo(17, 17);
        break;
    case ToolkitIcon::Person:
        path.addEllipse(QPointF(12, 8), 4, 4);
        path.moveTo(4, 20.5);
        // The control points lie above the curve: the shoulders peak at y = (2 * 20.5 + 6 * 13.5)
        // / 8 = 15.25, not at 13.5.
        path.cubicTo(4, 13.5, 20, 13.5, 20, 20.5);
        break;
    case ToolkitIcon::Lock:
        path.addRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        path.moveTo(8, 10.5);
        path.lineTo(8, 7.5);
        path.cubicTo(8, 2, 16, 2, 16, 7.5);
        path.lineTo(16, 10.5);
        path.addEllipse(QPointF(12, 15.7), 1.2, 1.2);
        break;
    case ToolkitIcon::Visibility:
    case ToolkitIcon::VisibilityOff:
        path.moveTo(2, 12);
        // A quadratic curve goes halfway to its control point, so the lids reach y = 6.5 and 17.5
        // rather than 1 and 23.
        path.quadTo(12, 1, 22, 12);
        path.quadTo(12, 23, 2, 12);
        path.addEllipse(QPointF(12, 12), 3.2, 3.2);
        // Both eye icons share the outline; this one adds the slash.
        if (icon == ToolkitIcon::VisibilityOff) {
            path.moveTo(4, 3);
            path.lineTo(20, 21);
        }
        break;
    case ToolkitIcon::Logout:
        path.moveTo(11, 4);
        path.lineTo(4, 4);
        path.lineTo(4, 20);
        path.lineTo(11, 20);
        path.moveTo(9, 12);
        path.lineTo(20, 12);
        path.moveTo(16, 8);
        path.lineTo(20, 12);
        path.lineTo(16, 16);
        break;
    }
    return path;
}

class StrokedPathIconEngine : public QIconEngine {
public:
    StrokedPathIconEngine(QPainterPath path, QColor color) : _path(std::move(path)), _color(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The palette is looked up at paint time, so an icon without a colour of its own follows
        // later palette changes.
        QColor color = _color.isValid() ? _color : QGuiApplication::palette().color(QPalette::ButtonText);
        // Disabled wins even over an explicit colour.
        if (mode == QIcon::Disabled) {
            color = QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The square grid is centred in the rect. For 48 x 32 the side is 32, the shift is 8
        // across and 0 down, and the scale is 32 / 24, which makes the stroke about 2.7 pixels
        // wide. The shift comes before the scale because it is in unscaled units.
        const qreal side = qMin(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 24.0, side / 24.0);
        painter->setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(_path);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap holds undefined pixels, so it is cleared before the strokes go on.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon clones the engine when a shared icon has to detach.
    QIconEngine* clone() const override { return new StrokedPathIconEngine(_path, _color); }

private:
    QPainterPath _path;
    QColor _color;
};

} // namespace

QIcon strokedPathIcon(const QPainterPath& path, const QColor& color)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new StrokedPathIconEngine(path, color));
}

QIcon toolkitIcon(ToolkitIcon icon, const QColor& color)
{
    return strokedPathIcon(iconPath(icon), color);
}
