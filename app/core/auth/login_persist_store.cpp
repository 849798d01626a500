/*
 * Turns a SecureStoreError into an absent login. Both reads go through one helper, and a refused
 * read or write falls back to clear(), which goes for both entries, so trouble with one costs the
 * other too.
 */
#include "core/auth/login_persist_store.h"

#include "core/platform/secure_store.h"

QCoro::Task<std::optional<QString>> LoginPersistStore::_readTrimmed(QString key)
{
    std::optional<QString> value;
    // co_await is not allowed inside a catch handler, so the flag carries the failure out to where
    // clear() can be awaited.
    bool unreadable = false;
    try {
        value = co_await SecureStore::instance().read(key);
    } catch (const SecureStoreError&) {
        unreadable = true;
    }
    if (unreadable) {
        co_await clear();
        co_return std::nullopt;
    }
    // A blank entry reads as none but stays in the store; only an unreadable one leads to a clear.
    if (!value || value->trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    co_return value->trimmed();
}

QCoro::Task<std::optional<QString>> LoginPersistStore::readToken()
{
    return _readTrimmed(kTokenKey);
}

QCoro::Task<std::optional<QString>> LoginPersistStore::readAccount()
{
    return _readTrimmed(kAccountKey);
}

QCoro::Task<void> LoginPersistStore::save(QString account, QString token)
{
    account = account.trimmed();
    token = token.trimmed();
    if (token.isEmpty()) {
        co_await clear();
        co_return;
    }
    bool refused = false;
    try {
        // The token goes first; if the account write then throws, the clear below goes for the new
        // token as well.
        co_await SecureStore::instance().write(kTokenKey, token);
        if (!account.isEmpty()) {
            co_await SecureStore::instance().write(kAccountKey, account);
        }
    } catch (const SecureStoreError&) {
        refused = true;
    }
    if (refused) {
        // A token without its account, or a stale pair, must not outlive a failed save.
        co_await clear();
    }
}

QCoro::Task<void> LoginPersistStore::clear()
{
    for (const QString& key : {kTokenKey, kAccountKey}) {
        try {
            co_await SecureStore::instance().remove(key);
        } catch (const SecureStoreError&) {
            // Nothing more can be done about an entry the store will not delete.
        }
    }
}
