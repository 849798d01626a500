#pragma once

#include "ui/toolkit/tappable_card.h"

#include <QString>
#include <QStringList>

// A fault record in a list: a title, its lines and, for managers, a delete button that turns
// into a progress ring while the record's deletion runs. A tap elsewhere opens the record.
class MachineFaultCard : public TappableCard {
    Q_OBJECT
public:
    enum class Delete { hidden, offered, running };

    MachineFaultCard(const QString& title, const QStringList& lines, Delete deletion, QWidget* parent = nullptr);

signals:
    void deletePressed();
};
