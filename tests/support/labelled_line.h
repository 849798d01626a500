#pragma once

#include "core/l10n/app_text.h"

#include <QString>

// The colon between a label and its value in the Chinese texts.
inline const QString kLabelColon = QStringLiteral(u"：");

// The line a screen shows for a label and its value.
inline QString labelledLine(const char* key, const QString& value)
{
    return appText(key) + kLabelColon + value;
}
