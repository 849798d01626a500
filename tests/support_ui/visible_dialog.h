#pragma once

#include <QDialog>
#include <QString>
#include <QTest>
#include <QWidget>

#include <algorithm>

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

// Whether the page shows any dialog now.
inline bool anyDialogShown(QWidget* page)
{
    const QList<QDialog*> dialogs = page->findChildren<QDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](QDialog* dialog) { return dialog->isVisible(); });
}
