/*
 * Draws three quarters of a ring whose start angle a timer moves on. The show and hide events
 * start and stop that timer, and the angle is kept between them, so the arc resumes where it
 * stopped.
 */
#include "ui/toolkit/progress_circle.h"

#include <QPainter>

ProgressCircle::ProgressCircle(int diameter, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(diameter, diameter);
    _timer.setInterval(16);
    connect(&_timer, &QTimer::timeout, this, [this] {
        // 45 steps of 8 degrees make a turn, about 720 ms at 16 ms a step.
        _angle = (_angle + 8) % 360;
        update();
    });
}

void ProgressCircle::setColor(const QColor& color)
{
    _color = color;
    update();
}

void ProgressCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(2.0, width() / 9.0);
    // The pen is centred on its path: half a stroke of inset keeps the arc inside the widget.
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(
        QPen(_color.isValid() ? _color : palette().color(QPalette::Highlight), stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts sixteenths of a degree, counter-clockwise.
    painter.drawArc(box, -_angle * 16, 270 * 16);
}

void ProgressCircle::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _timer.start();
}

void ProgressCircle::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    _timer.stop();
}
