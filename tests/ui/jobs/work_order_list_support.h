#pragma once

#include "ui/jobs/work_order_card.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// What the search and records list tests read off a screen of work-order cards.

// The cards still shown (a redraw deletes the old ones later).
inline QList<WorkOrderCard*> shownWorkOrderCards(QWidget* page)
{
    QList<WorkOrderCard*> out;
    for (WorkOrderCard* card : page->findChildren<WorkOrderCard*>()) {
        if (!card->isHidden()) {
            out.append(card);
        }
    }
    return out;
}

inline QStringList cardTexts(WorkOrderCard* card)
{
    QStringList out;
    for (QLabel* label : card->findChildren<QLabel*>(QStringLiteral("cardLine"))) {
        out << label->text();
    }
    return out;
}

// The confirmation dialog shown now; null when none.
inline QDialog* shownConfirmDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("confirmDialog") && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// Waits for the confirmation and answers it; false when none came.
inline bool answerConfirmDialog(bool confirm)
{
    if (!QTest::qWaitFor([] { return shownConfirmDialog() != nullptr; }, 3000)) {
        return false;
    }
    QDialog* dialog = shownConfirmDialog();
    dialog->findChild<QPushButton*>(confirm ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"))
        ->click();
    return true;
}
