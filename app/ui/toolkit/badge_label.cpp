#include "ui/toolkit/badge_label.h"

#include "ui/toolkit/rounded_panel.h"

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
