#pragma once

#include "ui/toolkit/card_feed.h"

#include <QWidget>

// Whether `widget` is part of what `root` shows: shown in it, or in a group of cards that a
// feed hides while it is out of view (scrolled to, it shows). A widget hidden by a redraw is not.
inline bool shownInPage(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* at = widget; at && at != root; at = at->parentWidget()) {
        if (at->isHidden() && !qobject_cast<const CardFeed*>(at->parentWidget())) {
            return false;
        }
    }
    return true;
}
