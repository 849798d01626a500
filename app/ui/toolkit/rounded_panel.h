#pragma once

#include <QColor>
#include <QFrame>

class QPainter;
class QRectF;
class QWidget;

// Paints `rect` rounded by `radius`: the fill, then an outline of that width inside the edge.
// An invalid colour leaves that part out. The painter's pen, brush and hints are left as found.
void paintRoundedRect(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline, int radius,
                      int outlineWidth = 1);

// Paints the widget's rectangle rounded by `radius`: the fill, then an outline of that width
// inside the edge. An invalid colour leaves that part out.
void paintRoundedPanel(QWidget* widget, const QColor& fill, const QColor& outline, int radius, int outlineWidth = 1);

// A frame drawn as a rounded panel. It looks as a style sheet's background, border and
// border-radius would, without a style sheet of its own: a widget with one has every child
// polished through the style sheet engine, which on a screen of many cards costs more time
// and memory than the drawing itself.
class RoundedPanel : public QFrame {
    Q_OBJECT
public:
    RoundedPanel(const QColor& fill, const QColor& outline, int radius, QWidget* parent = nullptr);

    void setColors(const QColor& fill, const QColor& outline, int outlineWidth = 1);
    QColor fill() const { return _fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _applyOutlineMargins();

    QColor _fill;
    QColor _outline;
    int _outlineWidth = 1;
    int _radius;
};
