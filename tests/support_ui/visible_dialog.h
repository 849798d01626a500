#pragma once

#include <QDialog>
#include <QString>
#include <QTest>
#include <QWidget>

// The dialog of that name once the page shows it; none when it never shows.
inline QDialog* visibleDialog(QWidget* page, const char* name)
{
    QDialog* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QDialog* dialog : page->findChildren<QDialog*>(QLatin1String(name))) {
                if (dialog->isVisible()) {
                    found = dialog;
                }
            }
            return found != nullptr;
        },
        5000);
    return found;
}
