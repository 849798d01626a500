/*
 * Turns the verdict on a write whose answer was lost into a message, or into silence when the read
 * could not tell.
 */
#include "ui/module_home/lost_write_found.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/snack_bar.h"

std::optional<QString> lostWriteFoundText(LostWriteFound found, const QString& successText)
{
    switch (found) {
    case LostWriteFound::applied:
        return successText;
    case LostWriteFound::notApplied:
        return appText("change_not_received");
    case LostWriteFound::untold:
        break;
    }
    return std::nullopt;
}

void tellLostWriteFound(QWidget* anchor, LostWriteFound found, const QString& successText)
{
    if (lostWriteFoundText(found, successText)) {
        // The verdict is captured rather than the finished text, so the words can be worked out
        // again when texts arrive.
        SnackBar::show(anchor,
                       [found, successText] { return lostWriteFoundText(found, successText).value_or(QString()); });
    }
}
