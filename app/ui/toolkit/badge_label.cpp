#include "ui/toolkit/badge_label.h"

#include "ui/toolkit/rounded_panel.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

BadgeLabel::BadgeLabel(const QString& text, const QColor& fill, int radius, QWidget* parent)
    : QLabel(text, parent)
    , _fill(fill)
    , _radius(radius)
{
    setTextFormat(Qt::PlainText);
}

void BadgeLabel::paintEvent(QPaintEvent* event)
{
    paintRoundedPanel(this, _fill, QColor(), _radius);
    QLabel::paintEvent(event);
}

void BadgeLabel::fitText(const QString& text, QSize minimum, int maxWidth)
{
    // The text keeps clear of the rounded ends: at half height they reach the edge.
    constexpr int padding = 6;
    const QFontMetrics metrics(font());
    // Rounded up: a text cut at its rounded-down width would lose its last character.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
    const int width = std::clamp(textWidth + 2 * padding, minimum.width(), std::max(minimum.width(), maxWidth));
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width - 2 * padding);
    setFixedSize(width, minimum.height());
    setText(shown);
    setToolTip(shown == text ? QString() : text);
}
