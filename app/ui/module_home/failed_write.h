#pragma once

#include "core/l10n/app_text.h"
#include "core/net/api_client.h"

#include <QString>

#include <exception>
#include <functional>

// What a screen says of a write that failed, and whether it must re-read what the write changed.
struct FailedWrite {
    // How it is worded, asked again when texts arrive while a message says it (SnackBar::Words).
    std::function<QString()> words;
    bool outcomeUnknown = false;

    QString text() const { return words ? words() : QString(); }
};

// The one rule for a write that failed. A refusal the server answered (the screen's module
// error) shows its own text and changed nothing. Any other failure (a time-out, a connection lost
// after the request went out, an answer that cannot be read) may have been applied all the same:
// it shows the client's text for it, or else the module's connection-failure text, and the screen
// re-reads what the write changed (its list, its detail, the machine's state), so that no figure
// stays on screen as if it were true.
template <class ModuleError = ApiError>
FailedWrite failedWrite(const std::exception& failure, const char* connectionFailedKey)
{
    if (const auto* error = dynamic_cast<const ModuleError*>(&failure)) {
        if constexpr (requires { error->shownText(); }) {
            // A module whose refusals may be the server's plain words.
            return {[refusal = *error] { return refusal.shownText(); }, error->outcomeUnknown};
        } else {
            return {[key = error->messageKey] { return appText(key); }, error->outcomeUnknown};
        }
    }
    return {[connectionFailedKey] { return appText(QString::fromLatin1(connectionFailedKey)); }, true};
}
