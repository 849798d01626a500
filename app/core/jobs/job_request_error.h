#pragma once

#include "core/net/api_client.h"

#include <QString>

// A refusal of a work-order search, records or deletion request: a translation key, or the
// server's plain message where the request shows it as it is.
class JobRequestError : public ApiError {
public:
    explicit JobRequestError(ApiErrorText text);

    // What the screen shows: the key's text, or the message unchanged.
    QString shownText() const;

private:
    bool _isTranslationKey;
};

// What a screen shows for a reply text: the key's translation, or the message unchanged.
QString shownReplyText(const ApiErrorText& text);

// The refusal text of the search and records requests: the reply's `message` when it is not
// empty, else the fallback key. These requests read no `message_key`.
ApiErrorText plainMessageOr(const Json& body, const QString& fallbackKey);
