/*
 * Puts the key's current text before a full-width colon and value.
 */
#include "core/l10n/labelled_text.h"

#include "core/l10n/app_text.h"
#include "core/l10n/full_width_punctuation.h"

QString labelledText(const char* key, const QString& value)
{
    return appText(key) + kFullWidthColon + value;
}
