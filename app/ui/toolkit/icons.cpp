/*
 * Turns a ToolkitIcon value into a QIcon drawn from vector paths. toolkitIcon() has iconDrawing()
 * build the paths once, in grid units, and hands them with the two colours to a LineIconEngine,
 * which keeps them for as long as it lives. On each paint the engine picks the colour for the
 * icon's mode, fits the grid into the target rectangle and draws the stroked path, then the filled
 * one. Its pixmap() goes through the same paint(), so both ways of drawing look alike.
 */
#include "ui/toolkit/icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>
#include <QtMath>

namespace {

// What one icon draws on the 24 x 24 grid, all in the icon's colour.
struct IconDrawing {
    QPainterPath stroked; // drawn with round ends and joins
    QPainterPath filled;  // solid details, drawn over the lines
    // In grid units, so it grows with the icon: 2.0 becomes 4 pixels when the icon is drawn at 48
    // pixels.
    qreal lineWidth = 2.0;
};

// Starts a subpath of its own, so it never joins up with what the path already holds.
void line(QPainterPath& path, qreal x1, qreal y1, qreal x2, qreal y2)
{
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
}

// Needs at least one point, since the first is read without a check. The shape stays open unless
// the caller closes it or repeats the first point at the end.
void polyline(QPainterPath& path, std::initializer_list<QPointF> points)
{
    path.moveTo(*points.begin());
    for (auto point = points.begin() + 1; point != points.end(); ++point) {
        path.lineTo(*point);
    }
}

// The four corner brackets of a scanner frame, `arm` units long, inset `inset` from the edge.
void scannerCorners(QPainterPath& path, qreal inset, qreal arm)
{
    // With inset 3 and arm 5, a is 3 and b is 21, so the first bracket runs from (3, 8) over the
    // corner (3, 3) to (8, 3).
    const qreal a = inset;
    const qreal b = 24 - inset;
    polyline(path, {{a, a + arm}, {a, a}, {a + arm, a}});
    polyline(path, {{b - arm, a}, {b, a}, {b, a + arm}});
    polyline(path, {{b, b - arm}, {b, b}, {b - arm, b}});
    polyline(path, {{a + arm, b}, {a, b}, {a, b - arm}});
}

// Coordinates run from 0 to 24 with y pointing down. Shapes should stay at least half a line width
// inside the grid, or their strokes reach past the icon's square.
IconDrawing iconDrawing(ToolkitIcon icon)
{
    IconDrawing drawing;
    QPainterPath& path = drawing.stroked;
    switch (icon) {
    case ToolkitIcon::Back:
        line(path, 20, 12, 5, 12);
        polyline(path, {{11, 5}, {4, 12}, {11, 19}});
        break;
    case ToolkitIcon::Home:
        polyline(path, {{3, 11}, {12, 3.5}, {21, 11}});
        polyline(path, {{6, 9.5}, {6, 20}, {18, 20}, {18, 9.5}});
        polyline(path, {{10, 20}, {10, 14}, {14, 14}, {14, 20}});
        break;
    case ToolkitIcon::Refresh:
        // arcTo() would draw a line from the current position to the start of the arc, so the path
        // is moved there first. Angles are in degrees, counter-clockwise from three o'clock: 60 +
        // 290 = 350 leaves a gap of 70 degrees at the right, with the arrowhead at the arc's upper
        // end.
        path.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        path.arcTo(QRectF(5, 5, 14, 14), 60, 290);
        polyline(path, {{13.5, 3}, {16.5, 6}, {13, 8.5}});
        break;
    case ToolkitIcon::QrScanner:
        scannerCorners(path, 3, 5);
        path.addRect(7, 7, 4, 4);
        path.addRect(13, 7, 4, 4);
        path.addRect(7, 13, 4, 4);
        line(path, 13, 13, 17, 17);
        break;
    case ToolkitIcon::Person:
        path.addEllipse(QPointF(12, 8), 4, 4);
        path.moveTo(4, 20.5);
        // The curve does not reach its control points: its top is at y = (20.5 + 3 * 13.5 + 3 *
        // 13.5 + 20.5) / 8 = 15.25, clear of the head, which ends at 12.
        path.cubicTo(4, 13.5, 20, 13.5, 20, 20.5);
        break;
    case ToolkitIcon::Lock:
        path.addRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        path.moveTo(8, 10.5);
        path.lineTo(8, 7.5);
        // The shackle's top comes to y = 3.375, well below the control points at 2.
        path.cubicTo(8, 2, 16, 2, 16, 7.5);
        path.lineTo(16, 10.5);
        path.addEllipse(QPointF(12, 15.7), 1.2, 1.2);
        break;
    case ToolkitIcon::Visibility:
    case ToolkitIcon::VisibilityOff:
        path.moveTo(2, 12);
        // Each lid goes half way to its control point, so the eye reaches from y = 6.5 to 17.5.
        path.quadTo(12, 1, 22, 12);
        path.quadTo(12, 23, 2, 12);
        path.addEllipse(QPointF(12, 12), 3.2, 3.2);
        if (icon == ToolkitIcon::VisibilityOff) {
            line(path, 4, 3, 20, 21);
        }
        break;
    case ToolkitIcon::Logout:
        polyline(path, {{11, 4}, {4, 4}, {4, 20}, {11, 20}});
        line(path, 9, 12, 20, 12);
        polyline(path, {{16, 8}, {20, 12}, {16, 16}});
        break;
    case ToolkitIcon::ChevronRight:
        polyline(path, {{9, 5.5}, {15.5, 12}, {9, 18.5}});
        break;
    case ToolkitIcon::Clear:
        line(path, 6, 6, 18, 18);
        line(path, 18, 6, 6, 18);
        break;
    case ToolkitIcon::Assignment:
        path.addRoundedRect(QRectF(4.5, 4.5, 15, 17), 2, 2);
        path.addRect(QRectF(9, 2.5, 6, 4));
        line(path, 8, 11, 16, 11);
        line(path, 8, 15, 16, 15);
        break;
    case ToolkitIcon::Inventory:
        path.addRect(QRectF(3, 3.5, 18, 5));
        path.addRect(QRectF(4.5, 8.5, 15, 12));
        line(path, 10, 12.5, 14, 12.5);
        break;
    case ToolkitIcon::BuildCircle:
        path.addEllipse(QPointF(12, 12), 9.5, 9.5);
        line(path, 9, 15, 14, 10);
        path.addEllipse(QPointF(15, 9), 2, 2);
        break;
    case ToolkitIcon::PrecisionManufacturing:
        line(path, 3, 21, 12, 21);
        line(path, 7.5, 21, 7.5, 15);
        line(path, 7.5, 15, 13, 8);
        line(path, 13, 8, 18.5, 11);
        path.addEllipse(QPointF(7.5, 15), 1.8, 1.8);
        path.addEllipse(QPointF(13, 8), 1.8, 1.8);
        line(path, 18.5, 11, 18.5, 15);
        line(path, 16.5, 15, 20.5, 15);
        break;
    case ToolkitIcon::Warning:
        polyline(path, {{12, 3.5}, {21.5, 20}, {2.5, 20}});
        // Draws the missing left side and gives the top corner a round join like the other two.
        path.closeSubpath();
        line(path, 12, 9.5, 12, 14);
        // A stroke this short is nearly all round caps and shows as a dot about as wide as the
        // line.
        line(path, 12, 17, 12, 17.2);
        break;
    case ToolkitIcon::Dashboard:
        path.addRect(QRectF(3.5, 3.5, 7, 9));
        path.addRect(QRectF(13.5, 3.5, 7, 5));
        path.addRect(QRectF(3.5, 15.5, 7, 5));
        path.addRect(QRectF(13.5, 11.5, 7, 9));
        break;
    case ToolkitIcon::ReportProblem:
        polyline(path, {{8.3, 3}, {15.7, 3}, {21, 8.3}, {21, 15.7}, {15.7, 21}, {8.3, 21}, {3, 15.7}, {3, 8.3}});
        path.closeSubpath();
        line(path, 12, 7.5, 12, 13);
        line(path, 12, 16.3, 12, 16.5);
        break;
    case ToolkitIcon::PauseCircle:
        path.addEllipse(QPointF(12, 12), 9.5, 9.5);
        line(path, 10, 8.5, 10, 15.5);
        line(path, 14, 8.5, 14, 15.5);
        break;
    case ToolkitIcon::BarChart:
        line(path, 3.5, 20.5, 20.5, 20.5);
        line(path, 6.5, 17, 6.5, 11);
        line(path, 12, 17, 12, 5);
        line(path, 17.5, 17, 17.5, 13);
        break;
    case ToolkitIcon::Settings:
        path.addEllipse(QPointF(12, 12), 3, 3);
        for (int i = 0; i < 8; ++i) {
            // Eight teeth 45 degrees apart, each from radius 6 to 9. For i = 2 the angle is 90
            // degrees and the tooth runs from (12, 18) to (12, 21), downwards because y grows
            // down.
            const qreal angle = i * M_PI / 4;
            line(path, 12 + 6 * qCos(angle), 12 + 6 * qSin(angle), 12 + 9 * qCos(angle), 12 + 9 * qSin(angle));
        }
        path.addEllipse(QPointF(12, 12), 6, 6);
        break;
    case ToolkitIcon::DocumentScanner:
        scannerCorners(path, 3, 4);
        path.addRect(QRectF(7, 6, 10, 12));
        line(path, 9.5, 10, 14.5, 10);
        line(path, 9.5, 14, 14.5, 14);
        break;
    case ToolkitIcon::ShippingTruck:
        path.addRect(QRectF(2.5, 6, 12, 10));
        polyline(path, {{14.5, 9}, {18.5, 9}, {21.5, 12.5}, {21.5, 16}, {14.5, 16}});
        path.addEllipse(QPointF(7, 18), 2, 2);
        path.addEllipse(QPointF(17.5, 18), 2, 2);
        break;
    case ToolkitIcon::Receipt:
        polyline(
            path,
            {{5, 2.5}, {5, 21.5}, {7.3, 20}, {9.7, 21.5}, {12, 20}, {14.3, 21.5}, {16.7, 20}, {19, 21.5}, {19, 2.5}});
        // Closing adds the straight top edge; the points above it give the sides and the zigzag at
        // the bottom.
        path.closeSubpath();
        line(path, 8.5, 8, 15.5, 8);
        line(path, 8.5, 12, 15.5, 12);
        line(path, 8.5, 16, 12.5, 16);
        break;
    case ToolkitIcon::Search:
        path.addEllipse(QPointF(10, 10), 6, 6);
        line(path, 14.5, 14.5, 20.5, 20.5);
        break;
    case ToolkitIcon::AddBox:
        path.addRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
        line(path, 12, 8, 12, 16);
        line(path, 8, 12, 16, 12);
        break;
    case ToolkitIcon::PhotoCamera:
        path.addRoundedRect(QRectF(2.5, 6.5, 19, 14), 2, 2);
        path.addEllipse(QPointF(12, 13.5), 4, 4);
        polyline(path, {{8, 6.5}, {9.5, 3.5}, {14.5, 3.5}, {16, 6.5}});
        break;
    case ToolkitIcon::PlayArrow:
        drawing.filled.addPolygon(QPolygonF({{8, 5}, {19, 12}, {8, 19}}));
        drawing.filled.closeSubpath();
        break;
    case ToolkitIcon::PriorityHigh:
        line(path, 12, 4, 12, 14.5);
        drawing.filled.addEllipse(QPointF(12, 19.5), 1.8, 1.8);
        // Makes the bar nearly as wide as the filled dot below it, which measures 3.6 across.
        drawing.lineWidth = 3.2;
        break;
    case ToolkitIcon::Wrench:
        // An open jaw towards the top right on a handle to the bottom left.
        path.arcMoveTo(QRectF(12.5, 2.5, 9, 9), 70);
        // The arc runs from 70 round to 380 degrees, which is 20, and so leaves the jaw open by 50
        // degrees at the upper right.
        path.arcTo(QRectF(12.5, 2.5, 9, 9), 70, 310);
        line(path, 13.8, 10.2, 4.5, 19.5);
        break;
    case ToolkitIcon::Pause:
        drawing.filled.addRect(QRectF(6.5, 5, 4, 14));
        drawing.filled.addRect(QRectF(13.5, 5, 4, 14));
        break;
    case ToolkitIcon::NoEntry:
        path.addEllipse(QPointF(12, 12), 9.5, 9.5);
        line(path, 7, 12, 17, 12);
        drawing.lineWidth = 2.4;
        break;
    case ToolkitIcon::LatheGear:
        path.addEllipse(QPointF(14, 12), 2.5, 2.5);
        for (int i = 0; i < 8; ++i) {
            const qreal angle = i * M_PI / 4;
            // The same teeth as in Settings, but around (14, 12) and from radius 5 to 7.5, which
            // leaves room for the three lines on the left.
            line(path, 14 + 5 * qCos(angle), 12 + 5 * qSin(angle), 14 + 7.5 * qCos(angle), 12 + 7.5 * qSin(angle));
        }
        path.addEllipse(QPointF(14, 12), 5, 5);
        line(path, 2, 8, 5, 8);
        line(path, 2, 12, 5, 12);
        line(path, 2, 16, 5, 16);
        break;
    case ToolkitIcon::GridView:
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // The squares start at 3.5, 9.75 and 16 and are 4.5 wide, so the gaps are 1.75 and
                // the last one ends at 20.5, as far from the edge as the first.
                drawing.filled.addRect(QRectF(3.5 + column * 6.25, 3.5 + row * 6.25, 4.5, 4.5));
            }
        }
        break;
    case ToolkitIcon::CheckCircle:
        path.addEllipse(QPointF(12, 12), 9.5, 9.5);
        polyline(path, {{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}});
        break;
    case ToolkitIcon::Add:
        line(path, 12, 5, 12, 19);
        line(path, 5, 12, 19, 12);
        break;
    case ToolkitIcon::RemoveCircleOutline:
        path.addEllipse(QPointF(12, 12), 9, 9);
        line(path, 7.5, 12, 16.5, 12);
        break;
    case ToolkitIcon::Edit:
        // A pencil lying from lower left to upper right.
        polyline(path, {{4, 20}, {4.8, 16}, {16, 4.8}, {19.2, 8}, {8, 19.2}, {4, 20}});
        line(path, 13.6, 7.2, 16.8, 10.4);
        break;
    case ToolkitIcon::CalendarMonth:
        path.addRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        line(path, 3.5, 9.5, 20.5, 9.5);
        line(path, 8, 3, 8, 6.5);
        line(path, 16, 3, 16, 6.5);
        for (const qreal y : {13.0, 17.0}) {
            for (const qreal x : {8.0, 12.0, 16.0}) {
                drawing.filled.addEllipse(QPointF(x, y), 1.1, 1.1);
            }
        }
        break;
    case ToolkitIcon::ContentPaste:
        polyline(path, {{8.5, 4.5}, {5.5, 4.5}, {5.5, 21}, {18.5, 21}, {18.5, 4.5}, {15.5, 4.5}});
        path.addRoundedRect(QRectF(8.5, 2.5, 7, 4), 1, 1);
        break;
    case ToolkitIcon::Upload:
        line(path, 12, 16, 12, 4);
        polyline(path, {{7, 9}, {12, 4}, {17, 9}});
        polyline(path, {{4, 16}, {4, 20}, {20, 20}, {20, 16}});
        break;
    case ToolkitIcon::Keyboard:
        drawing.lineWidth = 1.8;
        path.addRoundedRect(QRectF(2, 5.5, 20, 13), 2, 2);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 5; ++column) {
                // Keys start at x = 4.6 and every 3.2 after it; the fifth ends at 19.2, inside the
                // frame's right side at 22.
                drawing.filled.addRect(QRectF(4.6 + column * 3.2, 8 + row * 3, 1.8, 1.8));
            }
        }
        drawing.filled.addRoundedRect(QRectF(7, 14.2, 10, 1.9), 0.6, 0.6);
        break;
    case ToolkitIcon::Camera:
        drawing.lineWidth = 1.8;
        path.moveTo(2.5, 8.5);
        // Each corner of the body is a curve whose control point is the square corner itself. The
        // outline is built by hand so that the hump on top belongs to the same line.
        path.quadTo(2.5, 6.5, 4.5, 6.5);
        path.lineTo(7.5, 6.5);
        path.lineTo(9, 4);
        path.lineTo(15, 4);
        path.lineTo(16.5, 6.5);
        path.lineTo(19.5, 6.5);
        path.quadTo(21.5, 6.5, 21.5, 8.5);
        path.lineTo(21.5, 18);
        path.quadTo(21.5, 20, 19.5, 20);
        path.lineTo(4.5, 20);
        path.quadTo(2.5, 20, 2.5, 18);
        path.closeSubpath();
        path.addEllipse(QPointF(12, 13), 4, 4);
        break;
    case ToolkitIcon::CenterFocus:
        drawing.lineWidth = 1.8;
        scannerCorners(path, 3, 5);
        drawing.filled.addEllipse(QPointF(12, 12), 2.6, 2.6);
        break;
    }
    // There is no default branch: a value that matches no case leaves both paths empty, and its
    // icon shows nothing.
    return drawing;
}

// Draws one icon in one colour at whatever size is asked for. The drawing does not change after
// construction; the fallback colours are read from the palette at each paint, so they follow a
// palette change.
class LineIconEngine : public QIconEngine {
public:
    LineIconEngine(IconDrawing drawing, QColor color, QColor disabledColor)
        : _drawing(std::move(drawing))
        , _color(color)
        , _disabledColor(disabledColor)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = _color.isValid() ? _color : QGuiApplication::palette().color(QPalette::ButtonText);
        // Active and selected icons keep the normal colour; only the disabled mode has its own.
        if (mode == QIcon::Disabled) {
            color = _disabledColor.isValid()
                ? _disabledColor
                : QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(rect.width(), rect.height());
        // Centres the largest square that fits. A 40 x 24 rectangle gives side 24 and moves the
        // drawing 8 pixels to the right.
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        // Must come after the move, which is in the painter's own units; the other way round the
        // offset would be scaled too.
        painter->scale(side / 24.0, side / 24.0);
        painter->setPen(QPen(color, _drawing.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(_drawing.stroked);
        if (!_drawing.filled.isEmpty()) {
            // Without this the pen would widen the filled details by half a line width on each
            // side.
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawPath(_drawing.filled);
        }
        // The painter belongs to the caller and must get its transform, pen and brush back.
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's content is undefined, and the icon covers just part of it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // The caller owns the copy. QIcon uses this when a shared icon has to be detached.
    QIconEngine* clone() const override { return new LineIconEngine(_drawing, _color, _disabledColor); }

private:
    IconDrawing _drawing;
    QColor _color;
    QColor _disabledColor;
};

} // namespace

QIcon toolkitIcon(ToolkitIcon icon, const QColor& color, const QColor& disabledColor)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new LineIconEngine(iconDrawing(icon), color, disabledColor));
}
