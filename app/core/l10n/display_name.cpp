/*
 * Trims the name, and gives the "unrecorded" text when nothing remains or none was given.
 */
#include "core/l10n/display_name.h"

#include "core/l10n/app_text.h"

QString recordedPersonName(const std::optional<QString>& name)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        return appText("stats_history_unrecorded");
    }
    return trimmed;
}
