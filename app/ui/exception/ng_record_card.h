#pragma once

#include "core/net/json_read.h"
#include "ui/toolkit/tappable_card.h"

class QPushButton;

// One NG record of the list: what, where, how many and who; a void button when a void could
// be sent for it. Tapping it opens the detail.
class NgRecordCard : public TappableCard {
    Q_OBJECT
public:
    explicit NgRecordCard(const Json& record, QWidget* parent = nullptr);

    void setVoidEnabled(bool enabled);

signals:
    void voidRequested();

private:
    QPushButton* _void = nullptr;
};
