/*
 * Copies what appText gives for the listed keys, along with the language of that moment. get()
 * then answers from the copy or the built-in table, without reading AppText's cache again.
 */
#include "core/l10n/app_text_snapshot.h"

#include "core/l10n/app_text.h"
#include "core/l10n/app_text_fallback.h"

AppTextSnapshot AppTextSnapshot::take(const QStringList& keys)
{
    AppTextSnapshot snapshot;
    snapshot._language = AppText::currentLanguage();
    snapshot._texts.reserve(keys.size());
    for (const QString& key : keys) {
        snapshot._texts.insert(key, appText(key));
    }
    return snapshot;
}

QString AppTextSnapshot::get(const QString& key) const
{
    if (const auto known = _texts.constFind(key); known != _texts.cend()) {
        return *known;
    }
    return appTextFallback(_language, key).value_or(key);
}
