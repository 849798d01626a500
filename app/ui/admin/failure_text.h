#pragma once

#include "core/l10n/app_text.h"

#include <QString>

#include <exception>

// The text a failed request shows: the key the module's error carries, else the one of
// `fallbackKey` (the connection failed, or the reply could not be read).
template <typename ModuleError>
QString failureText(const std::exception& failure, const char* fallbackKey)
{
    if (const auto* known = dynamic_cast<const ModuleError*>(&failure)) {
        return appText(known->messageKey);
    }
    return appText(fallbackKey);
}
