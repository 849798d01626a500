/*
 * Paints a fill and an inner outline with one rounded rectangle call, shared by free painting,
 * whole widgets and RoundedPanel. The panel keeps its colours and outline width, turns them into
 * contents margins for its layout, and hands them to the painting on each paint event.
 */
#include "ui/toolkit/rounded_panel.h"

#include <QPainter>
#include <QWidget>

void paintRoundedRect(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline, int radius,
                      int outlineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (!outline.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(rect, radius, radius);
    } else {
        // The outline lies inside the edge, as a style sheet's border does.
        const double half = outlineWidth / 2.0;
        // A pen straddles its path, so a width of 2 moves the path in by 1 and a radius of 10
        // becomes 9: the outer edge still follows the rectangle and its full radius.
        painter.setPen(QPen(outline, outlineWidth));
        painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    }
    painter.restore();
}

void paintRoundedPanel(QWidget* widget, const QColor& fill, const QColor& outline, int radius, int outlineWidth)
{
    QPainter painter(widget);
    paintRoundedRect(painter, QRectF(widget->rect()), fill, outline, radius, outlineWidth);
}

RoundedPanel::RoundedPanel(const QColor& fill, const QColor& outline, int radius, QWidget* parent)
    : QFrame(parent)
    , _fill(fill)
    , _outline(outline)
    , _radius(radius)
{
    _applyOutlineMargins();
}

void RoundedPanel::setColors(const QColor& fill, const QColor& outline, int outlineWidth)
{
    _fill = fill;
    _outline = outline;
    _outlineWidth = outlineWidth;
    // The margins depend on both the outline's validity and its width, so they follow every change
    // of colours.
    _applyOutlineMargins();
    update();
}

void RoundedPanel::_applyOutlineMargins()
{
    // The contents stay inside the outline, as inside a style sheet's border.
    const int width = _outline.isValid() ? _outlineWidth : 0;
    setContentsMargins(width, width, width, width);
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    paintRoundedPanel(this, _fill, _outline, _radius, _outlineWidth);
}
