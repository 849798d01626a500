#pragma once

#include <QAnyStringView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <chrono>
#include <functional>

class QObject;
struct HttpReply;

// The process-wide translation cache: one language at a time, texts from the server's
// language endpoint, falling back per key to the built-in table.
class AppText {
public:
    AppText() = delete;

    // Fetches the keys that have no cached text. True when a text was stored or all were cached.
    static QCoro::Task<bool> load(QString language, QStringList keys);
    static void clear();

    // Runs `redraw` each time the texts `appText` gives may have changed (a load stored texts, the
    // language changed, the cache was cleared), for as long as `context` lives: a line or message
    // drawn before its texts arrived says them once they have.
    static void followChanges(const QObject* context, std::function<void()> redraw);
    // Whether a load is waiting for the server's texts (AppTextArrivals::loadsSettled tells when
    // none is any more): a message shown meanwhile stays for the words they may bring.
    static bool loading();

    // The language the cache holds; only load and clear change it.
    static QString currentLanguage();
    static int generation();
    // Whether the server's text of the key is held.
    static bool holdsLoadedText(const QString& key);
    // While one is set, every key a text is asked for is handed to it (on the UI thread, as every
    // text is): how a test learns which keys a screen draws.
    static void watchDrawnKeys(std::function<void(const QString& key)> watcher);
    // While one is set, every load hands it the keys it was given, before anything else: how a
    // test learns which keys a screen asks for, cached or not.
    static void watchAskedKeys(std::function<void(const QStringList& keys)> watcher);

    static constexpr int kChunkSize = 40;
    // Each request (the POST and every GET chunk) waits this long for its whole reply.
    static constexpr std::chrono::milliseconds kTimeLimit{12000};

private:
    friend QString appText(QAnyStringView key);

    static QCoro::Task<bool> _loadViaPost(QString language, QStringList keys, int generation);
    static QCoro::Task<bool> _loadViaGetChunks(QString language, QStringList keys, int generation);
    static bool _applyLanguageResponse(const HttpReply& reply, const QString& language, int generation);
    static bool _applyTranslationMap(const QList<QPair<QString, QString>>& entries, const QString& language,
                                     int generation);
    static bool _isCurrentGeneration(const QString& language, int generation);
    static bool _hasCachedText(const QString& key);

    static QString _currentLanguage;
    static QHash<QString, QString> _translations;
    static int _generation;
    static int _loadsInFlight;
    static std::function<void(const QString&)> _drawnKeyWatcher;
    static std::function<void(const QStringList&)> _askedKeysWatcher;
};

// The text for a key in the current language: the loaded text, else the built-in one, else the key.
QString appText(QAnyStringView key);
