/*
 * Keeps string entries as one JSON object, sealed whole, in a single file. Each read, write or
 * removal loads and decrypts the file anew through _load(), and a change goes back as a complete
 * rewrite through _store(). The coroutines contain no co_await, so loading, changing and storing
 * run through without another task on the same thread coming in between.
 */
#include "core/platform/encrypted_file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

EncryptedFileStore::EncryptedFileStore(QString filePath, Transform protect, Transform unprotect)
    : _filePath(std::move(filePath))
    , _protect(std::move(protect))
    , _unprotect(std::move(unprotect))
{
}

std::optional<EncryptedFileStore::Entries> EncryptedFileStore::_load() const
{
    QFile file(_filePath);
    if (!file.exists()) {
        return Entries();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const std::optional<QByteArray> plain = _unprotect(file.readAll());
    if (!plain) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*plain);
    if (!document.isObject()) {
        return std::nullopt;
    }
    Entries entries;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is not a string makes the whole file count as unreadable, instead of
        // silently losing that entry.
        if (!it.value().isString()) {
            return std::nullopt;
        }
        entries.insert(it.key(), it.value().toString());
    }
    return entries;
}

void EncryptedFileStore::_store(const Entries& entries) const
{
    // No entries means no file, which _load() reads back as an empty store.
    if (entries.isEmpty()) {
        if (QFile::exists(_filePath) && !QFile::remove(_filePath)) {
            throw SecureStoreError("secure store file could not be removed");
        }
        return;
    }
    QJsonObject object;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    const std::optional<QByteArray> sealed = _protect(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!sealed) {
        throw SecureStoreError("secure store encryption failed");
    }
    QDir().mkpath(QFileInfo(_filePath).absolutePath());
    // QSaveFile replaces the old file only in commit(), so a failed or short write leaves the
    // previous content in place.
    QSaveFile file(_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(*sealed) != sealed->size() || !file.commit()) {
        throw SecureStoreError("secure store file could not be written");
    }
}

QCoro::Task<std::optional<QString>> EncryptedFileStore::read(QString key)
{
    const std::optional<Entries> entries = _load();
    if (!entries) {
        throw SecureStoreError("secure store file cannot be read");
    }
    co_return entries->contains(key) ? std::optional<QString>(entries->value(key)) : std::nullopt;
}

QCoro::Task<void> EncryptedFileStore::write(QString key, QString value)
{
    Entries entries = _load().value_or(Entries());
    entries.insert(key, value);
    _store(entries);
    co_return;
}

QCoro::Task<void> EncryptedFileStore::remove(QString key)
{
    const std::optional<Entries> loaded = _load();
    // A readable file without the key is left untouched. An unreadable one goes on with no
    // entries, so _store() deletes it.
    if (loaded && !loaded->contains(key)) {
        co_return;
    }
    Entries entries = loaded.value_or(Entries());
    entries.remove(key);
    _store(entries);
}
