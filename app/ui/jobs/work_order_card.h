#pragma once

#include "ui/jobs/work_order_card_values.h"
#include "ui/toolkit/tappable_card.h"

class QPushButton;

// A work order of the search results or of a records list: the drawing number, its lines, an
// optional red delete button and chevron, on its age tint. A click anywhere but on the delete
// button opens it (tapped).
class WorkOrderCard : public TappableCard {
    Q_OBJECT
public:
    WorkOrderCard(const WorkOrderCardValues& values, bool deletable, QWidget* parent = nullptr);

    // While a deletion runs every delete button is off.
    void setDeleteEnabled(bool enabled);
    // The button; null on a card without one.
    QPushButton* deleteButton() const { return _delete; }

signals:
    void deleteRequested();

private:
    QPushButton* _delete = nullptr;
};
