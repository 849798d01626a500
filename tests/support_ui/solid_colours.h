#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <cstdlib>

// Widgets painted in one colour, and colours compared within rounding, for tests that check
// what is drawn where.

// A child of `parent` at `geometry` that paints itself in `colour` (an opaque widget to Qt).
inline QWidget* solidWidget(QWidget* parent, const QColor& colour, const QRect& geometry)
{
    auto* widget = new QWidget(parent);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    widget->setGeometry(geometry);
    return widget;
}

// The same colour but for blending's rounding.
inline bool nearColour(const QColor& drawn, const QColor& expected)
{
    constexpr int kRounding = 3;
    return std::abs(drawn.red() - expected.red()) <= kRounding
        && std::abs(drawn.green() - expected.green()) <= kRounding
        && std::abs(drawn.blue() - expected.blue()) <= kRounding;
}
