#pragma once

#include "core/platform/secure_store.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QCoroFuture>
#include <QCoroTimer>

#include <chrono>
#include <memory>

// An in-memory secure store for tests. It can be told to fail reads, writes or removals, to
// take a while to read as a real keychain does, or to hold its reads until the test lets them
// go, and it records every call as "read:key", "write:key" or "remove:key".
class FakeSecureStore : public SecureStore {
public:
    QHash<QString, QString> entries;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    int readDelayMs = 0;
    QStringList calls;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        calls.append(QStringLiteral("read:") + key);
        if (readDelayMs > 0) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(readDelayMs));
        }
        if (_heldReads) {
            const QFuture<void> released = _heldReads->future();
            const std::weak_ptr<int> alive = _life;
            co_await released;
            if (alive.expired()) {
                // Another fake took this one's place meanwhile.
                throw SecureStoreError("fake store gone");
            }
        }
        if (failReads) {
            throw SecureStoreError("fake read failure");
        }
        co_return entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt;
    }

    QCoro::Task<void> write(QString key, QString value) override
    {
        calls.append(QStringLiteral("write:") + key);
        if (failWrites) {
            throw SecureStoreError("fake write failure");
        }
        entries.insert(key, value);
        co_return;
    }

    QCoro::Task<void> remove(QString key) override
    {
        calls.append(QStringLiteral("remove:") + key);
        if (failRemoves) {
            throw SecureStoreError("fake remove failure");
        }
        entries.remove(key);
        co_return;
    }

    // Reads from now on wait until releaseReads(); one that waits is in `calls` already.
    void holdReads()
    {
        _heldReads = std::make_shared<QPromise<void>>();
        _heldReads->start();
    }
    void releaseReads()
    {
        if (_heldReads) {
            _heldReads->finish();
            _heldReads.reset();
        }
    }

    // Installs a fresh fake as the process's store and returns it (owned by the seam).
    static FakeSecureStore& install()
    {
        auto store = std::make_unique<FakeSecureStore>();
        FakeSecureStore& ref = *store;
        SecureStore::install(std::move(store));
        return ref;
    }

private:
    std::shared_ptr<QPromise<void>> _heldReads;
    std::shared_ptr<int> _life = std::make_shared<int>();
};
