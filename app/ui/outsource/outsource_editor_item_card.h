#pragma once

#include "core/outsource/outsource_order_records.h"
#include "ui/toolkit/tappable_card.h"

class QCheckBox;
class QToolButton;

// One item of the order editor: a tick, "drawing　quantity unit", the control number, the
// item size and material (or the note that it is empty) and a pencil button that asks for the
// item's edit. A click on the card works the tick.
class OutsourceEditorItemCard : public TappableCard {
    Q_OBJECT
public:
    explicit OutsourceEditorItemCard(const OutsourceOrderItem& item, QWidget* parent = nullptr);

    QCheckBox* tick() const { return _tick; }
    QToolButton* editButton() const { return _edit; }
    // Shows the tick without reporting it.
    void showTicked(bool ticked);

signals:
    void tickToggled(bool ticked);
    void editRequested();

private:
    QCheckBox* _tick = nullptr;
    QToolButton* _edit = nullptr;
};
