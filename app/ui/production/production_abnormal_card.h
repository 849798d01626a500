#pragma once

#include "core/net/json_read.h"
#include "ui/toolkit/tappable_card.h"

#include <QColor>

// The status colour of an abnormal pause: orange while open, green once ended.
QColor productionAbnormalStatusColor(bool open);

// One abnormal pause in the history: a bar in its status colour with the status symbol, the
// reason, the work order, machine and process, start and effective time, the reporter, and at
// the right the status word with, for a manager and an ended pause, the delete button.
class ProductionAbnormalCard : public TappableCard {
    Q_OBJECT
public:
    enum class Delete { hidden, offered, running };

    ProductionAbnormalCard(const Json& record, Delete deletion, QWidget* parent = nullptr);

signals:
    void deletePressed();
};
