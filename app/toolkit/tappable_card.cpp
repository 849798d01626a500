#include "toolkit/tappable_card.h"

#include <QMouseEvent>

TappableCard::TappableCard(const QColor& fill, const QColor& outline, QWidget* parent)
    : QFrame(parent)
    , _fill(fill)
{
    setObjectName(QStringLiteral("tappableCard"));
    setCursor(Qt::PointingHandCursor);
    // The fill as it is: no theme surface mixed in. Chosen by class, so that a card that a
    // screen names for its tests keeps its look.
    setStyleSheet(QStringLiteral("TappableCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(fill.name(), outline.name()));
}

void TappableCard::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped();
    }
}
