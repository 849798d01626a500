/*
 * Loads translations into static state shared by the whole process and serves single texts from
 * it. load() switches the language if needed, keeps the keys without a cached text, asks for them
 * by POST and, when that stores nothing, by GET in chunks. Replies of both ways pass through
 * _applyLanguageResponse into _applyTranslationMap, and are dropped once the generation or
 * language noted at the start of the load is no longer current. appText() tries this cache, then
 * the built-in table, then gives the key itself.
 */
#include "core/l10n/app_text.h"

#include "core/l10n/app_text_arrivals.h"
#include "core/l10n/app_text_fallback.h"
#include "core/net/api_client.h"
#include "core/net/http_client.h"
#include "core/net/json_read.h"
#include "core/net/query_encoding.h"

#include <QSet>

QString AppText::_currentLanguage = QStringLiteral("zh-TW");
QHash<QString, QString> AppText::_translations;
// Raised by clear() and by each load given a non-empty key list. A reply carrying an older number
// is dropped, even when the language is still the same.
int AppText::_generation = 0;
int AppText::_loadsInFlight = 0;
std::function<void(const QString&)> AppText::_drawnKeyWatcher;
std::function<void(const QStringList&)> AppText::_askedKeysWatcher;

namespace {

const QString kLanguagePath = QStringLiteral("/api/language_api.php");

// The match is exact and case-sensitive: "vi" stays "vi", while "VI" or "en" becomes "zh-TW".
QString normalizedLanguage(const QString& language)
{
    if (language == QLatin1String("zh-TW") || language == QLatin1String("id") || language == QLatin1String("vi")) {
        return language;
    }
    return QStringLiteral("zh-TW");
}

// A text equal to its key counts as no translation, so the built-in text can take its place.
bool isUsableText(const QString& key, const QString& text)
{
    return !text.isEmpty() && text != key;
}

// The language endpoint reads its query form-encoded: a blank travels as "+".
QByteArray formQueryComponent(const QString& value)
{
    return encodeQueryComponent(value).replace("%20", "+");
}

void announceChange()
{
    emit AppTextArrivals::instance().changed();
}

// Counts a load in flight for as long as it lives, whichever way it ends.
class LoadInFlight {
public:
    explicit LoadInFlight(int& count)
        : _count(count)
    {
        ++_count;
    }
    ~LoadInFlight()
    {
        // With two loads overlapping, the first to end takes the count from 2 to 1 silently, and
        // the second takes it to 0 and emits.
        if (--_count == 0) {
            emit AppTextArrivals::instance().loadsSettled();
        }
    }
    // A copy would lower the count at its end without having raised it.
    LoadInFlight(const LoadInFlight&) = delete;
    LoadInFlight& operator=(const LoadInFlight&) = delete;

private:
    int& _count;
};

QByteArray chunkQuery(const QString& language, const QStringList& chunk)
{
    return "lang=" + formQueryComponent(language) + "&keys=" + formQueryComponent(chunk.join(QLatin1Char(',')));
}

// The translations are read before anyone signs in: no cookie.
ApiClient languageClient()
{
    return ApiClient(kLanguagePath,
                     ApiHabits{.cookie = HeaderHabit::Never,
                               .contentTypeValue = QByteArrayLiteral("application/json; charset=utf-8"),
                               .accept = QByteArrayLiteral("application/json")});
}

} // namespace

QString AppText::currentLanguage()
{
    return _currentLanguage;
}

int AppText::generation()
{
    return _generation;
}

bool AppText::holdsLoadedText(const QString& key)
{
    return _hasCachedText(key);
}

void AppText::followChanges(const QObject* context, std::function<void()> redraw)
{
    QObject::connect(&AppTextArrivals::instance(), &AppTextArrivals::changed, context, std::move(redraw));
}

bool AppText::loading()
{
    return _loadsInFlight > 0;
}

void AppText::watchDrawnKeys(std::function<void(const QString& key)> watcher)
{
    _drawnKeyWatcher = std::move(watcher);
}

void AppText::watchAskedKeys(std::function<void(const QStringList& keys)> watcher)
{
    _askedKeysWatcher = std::move(watcher);
}

bool AppText::_hasCachedText(const QString& key)
{
    const auto it = _translations.constFind(key);
    return it != _translations.constEnd() && isUsableText(key, *it);
}

bool AppText::_isCurrentGeneration(const QString& language, int generation)
{
    return _generation == generation && _currentLanguage == language;
}

QCoro::Task<bool> AppText::load(QString language, QStringList keys)
{
    if (_askedKeysWatcher) {
        _askedKeysWatcher(keys);
    }
    // Normalised before the comparison below, so an unsupported code does not clear a cache that
    // already holds zh-TW.
    language = normalizedLanguage(language);
    // Left before the generation and language are touched: an empty request neither switches the
    // language nor overtakes a running load.
    if (keys.isEmpty()) {
        co_return false;
    }
    const int generation = ++_generation;
    if (language != _currentLanguage) {
        // The old texts go before the change is announced, so a redraw run by the signal cannot
        // pick up a text of the previous language.
        _translations.clear();
        _currentLanguage = language;
        announceChange();
    }

    QStringList missing;
    QSet<QString> seen;
    for (const QString& raw : keys) {
        // Keys are compared trimmed: " a ", "a" and "" lead to one request for "a", or to none if
        // it is cached.
        const QString key = raw.trimmed();
        if (key.isEmpty() || seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        if (!_hasCachedText(key)) {
            missing.append(key);
        }
    }
    // Decided before the load is counted, so a fully cached request does not emit loadsSettled.
    if (missing.isEmpty()) {
        co_return true;
    }

    const LoadInFlight inFlight(_loadsInFlight);
    try {
        if (co_await _loadViaPost(language, missing, generation)) {
            co_return true;
        }
        // The POST also gives false when a newer load or clear() overtook it; the GET requests
        // would then be wasted.
        if (!_isCurrentGeneration(language, generation)) {
            co_return false;
        }
        // Awaited inside the try block, so that an exception from the task is caught here instead
        // of reaching the caller.
        co_return co_await _loadViaGetChunks(language, missing, generation);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> AppText::_loadViaPost(QString language, QStringList keys, int generation)
{
    Json body = Json::object();
    body["language"] = toStd(language);
    Json list = Json::array();
    for (const QString& key : keys) {
        list.push_back(toStd(key));
    }
    body["keys"] = std::move(list);
    try {
        const HttpReply reply = co_await languageClient().postJson(std::move(body), TimeLimit::whole(kTimeLimit));
        co_return _applyLanguageResponse(reply, language, generation);
    } catch (const HttpException&) {
        co_return false;
    }
}

QCoro::Task<bool> AppText::_loadViaGetChunks(QString language, QStringList keys, int generation)
{
    bool storedAny = false;
    // 100 keys go out as 40, 40 and 20, since mid() stops at the end of the list.
    for (qsizetype start = 0; start < keys.size(); start += kChunkSize) {
        // Checked again for each chunk, because the cache may have moved on during the last await.
        // An overtaken load reports false even if earlier chunks stored texts.
        if (!_isCurrentGeneration(language, generation)) {
            co_return false;
        }
        const QStringList chunk = keys.mid(start, kChunkSize);
        try {
            const HttpReply reply =
                co_await languageClient().getJsonEncoded(chunkQuery(language, chunk), TimeLimit::whole(kTimeLimit));
            if (_applyLanguageResponse(reply, language, generation)) {
                storedAny = true;
            }
        } catch (const HttpException&) {
            // A failed chunk is skipped; the next one is still asked for.
        }
    }
    co_return storedAny;
}

bool AppText::_applyLanguageResponse(const HttpReply& reply, const QString& language, int generation)
{
    if (!_isCurrentGeneration(language, generation)) {
        return false;
    }
    const auto parsed = replyJsonObject(reply);
    if (!parsed || !isApiSuccess(reply, *parsed, ApiSuccess::StatusOk)) {
        return false;
    }
    const Json& translations = jsonMember(*parsed, "translations");
    if (!translations.is_object()) {
        return false;
    }
    QList<QPair<QString, QString>> entries;
    for (auto it = translations.begin(); it != translations.end(); ++it) {
        entries.append({toQString(it.key()), jsonText(it.value())});
    }
    return _applyTranslationMap(entries, language, generation);
}

bool AppText::_applyTranslationMap(const QList<QPair<QString, QString>>& entries, const QString& language,
                                   int generation)
{
    if (!_isCurrentGeneration(language, generation)) {
        return false;
    }
    bool stored = false;
    for (const auto& [key, text] : entries) {
        if (isUsableText(key, text)) {
            _translations.insert(key, text);
            stored = true;
        } else {
            // An unusable answer also drops the text held so far, and appText falls back to the
            // built-in one.
            _translations.remove(key);
        }
    }
    // Announced once after the whole reply is in, so followers redraw once and not for each key.
    if (stored) {
        announceChange();
    }
    return stored;
}

QString appText(QAnyStringView keyView)
{
    const QString key = keyView.toString();
    if (AppText::_drawnKeyWatcher) {
        AppText::_drawnKeyWatcher(key);
    }
    if (AppText::_hasCachedText(key)) {
        return AppText::_translations.value(key);
    }
    if (const auto fallback = appTextFallback(AppText::currentLanguage(), key)) {
        return *fallback;
    }
    return key;
}

void AppText::clear()
{
    _translations.clear();
    // Makes loads still in flight outdated, so their late replies cannot refill the emptied cache.
    ++_generation;
    _currentLanguage = QStringLiteral("zh-TW");
    announceChange();
}
