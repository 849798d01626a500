#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/click_sequence_guard.h"

#include <QMouseEvent>

TappableCard::TappableCard(const QColor& fill, const QColor& outline, QWidget* parent)
    : RoundedPanel(fill, outline, 10, parent)
{
    setObjectName(QStringLiteral("tappableCard"));
    setCursor(Qt::PointingHandCursor);
}

void TappableCard::mouseReleaseEvent(QMouseEvent* event)
{
    RoundedPanel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // A tap acts once: the rest of a double click reaches nothing.
        endClickSequence();
        emit tapped();
    }
}
