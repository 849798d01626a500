#pragma once

#include "core/outsource/outsource_order_records.h"
#include "ui/toolkit/tappable_card.h"

#include <QString>
#include <QStringList>

class QPushButton;

// What runs on an opened order now: each mark turns its button off and shows a small spinner.
struct OutsourceOrderMarks {
    bool deleting = false;
    bool printingForm = false;
    bool printingLabels = false;
};

// An opened order: receipt icon, "process｜vendor", an optional delete button, and the date,
// line count and status. Expanded (a click toggles it) it adds the order's details and the two
// reprint buttons.
class OutsourceOrderCard : public TappableCard {
    Q_OBJECT
public:
    OutsourceOrderCard(const OutsourceOrderHistory& order, bool deletable, bool expanded, OutsourceOrderMarks marks,
                       QWidget* parent = nullptr);

    QPushButton* deleteButton() const { return _delete; }
    QPushButton* reprintFormButton() const { return _reprintForm; }
    QPushButton* reprintLabelsButton() const { return _reprintLabels; }

signals:
    void deleteRequested();
    void reprintFormRequested();
    void reprintLabelsRequested();

private:
    QPushButton* _delete = nullptr;
    QPushButton* _reprintForm = nullptr;
    QPushButton* _reprintLabels = nullptr;
};

// The details of an expanded order, one a line.
QStringList outsourceOrderDetailLines(const OutsourceOrderHistory& order);
// The subtitle: date with "/", line count, "outsource_order_items" and the status text.
QString outsourceOrderSubtitle(const OutsourceOrderHistory& order);
