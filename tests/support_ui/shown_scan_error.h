#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// The refusal the page's scan control shows now, whatever its state; empty when none shows.
inline QString shownScanError(QWidget* page)
{
    for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("scanErrorText"))) {
        if (label->isVisibleTo(page->window()) && !label->text().isEmpty()) {
            return label->text();
        }
    }
    return {};
}
