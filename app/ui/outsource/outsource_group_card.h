#pragma once

#include "core/outsource/outsource_order_groups.h"
#include "ui/toolkit/tappable_card.h"

class QPushButton;

// A group of pending items: vendor look (pale orange with a warning icon when no vendor is
// assigned), "process｜vendor" with the item count, an optional delete button, a chevron and
// the first three items. A click anywhere but on the delete button opens the group (tapped).
class OutsourceGroupCard : public TappableCard {
    Q_OBJECT
public:
    OutsourceGroupCard(const OutsourceOrderGroup& group, bool deletable, QWidget* parent = nullptr);

    void setDeleteEnabled(bool enabled);
    // Null on a card without one.
    QPushButton* deleteButton() const { return _delete; }

signals:
    void deleteRequested();

private:
    QPushButton* _delete = nullptr;
};

// The round red delete button of the outsourcing cards, with its tooltip.
QPushButton* outsourceDeleteButton(QWidget* parent, const QString& tooltip);
