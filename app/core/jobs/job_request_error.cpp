/*
 * Keeps a refusal as its text plus a flag for whether that text is a key, so the translation is
 * looked up when a screen asks for it and not when the error is thrown.
 */
#include "core/jobs/job_request_error.h"

#include "core/l10n/app_text.h"

JobRequestError::JobRequestError(ApiErrorText text)
    : ApiError(text.text, "work-order request refused")
    , _isTranslationKey(text.isTranslationKey())
{
}

QString JobRequestError::shownText() const
{
    return _isTranslationKey ? appText(messageKey) : messageKey;
}

QString shownReplyText(const ApiErrorText& text)
{
    return text.isTranslationKey() ? appText(text.text) : text.text;
}

ApiErrorText plainMessageOr(const Json& body, const QString& fallbackKey)
{
    // An empty message counts as none.
    if (const std::optional<QString> message = jsonTextOpt(body, "message"); message && !message->isEmpty()) {
        return {*message, ApiErrorText::Source::Message};
    }
    return {fallbackKey, ApiErrorText::Source::Fallback};
}
