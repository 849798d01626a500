#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTest>

// Clicks the dialog's button of that object name.
inline void clickDialogButton(QDialog* dialog, const char* button)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}
