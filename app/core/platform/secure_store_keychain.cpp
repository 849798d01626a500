/*
 * Keeps secrets in the system keyring through one QtKeychain job per call, which _run starts and
 * awaits. A result that is neither success nor a missing entry goes to _failUnlessBackendMissing,
 * which either throws or switches the object to its in-memory table. That switch is one-way: later
 * calls skip the keyring.
 */
#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/platform/secure_store_platform.h"

#include <QCoreApplication>
#include <QHash>
#include <qt6keychain/keychain.h>
#include <QCoroSignal>

namespace {

// The system keyring (Secret Service). Where no keyring runs, secrets live in memory for
// this run only: they are never written in the clear.
class KeychainStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (!_memoryOnly) {
            QKeychain::ReadPasswordJob job(_service());
            const QKeychain::Error error = co_await _run(job, key);
            if (error == QKeychain::NoError) {
                co_return job.textData();
            }
            if (error == QKeychain::EntryNotFound) {
                co_return std::nullopt;
            }
            _failUnlessBackendMissing(error, "secure store read failed");
        }
        // Reached in memory mode, including by the very call that has just switched to it.
        co_return _memory.contains(key) ? std::optional<QString>(_memory.value(key)) : std::nullopt;
    }

    QCoro::Task<void> write(QString key, QString value) override
    {
        if (!_memoryOnly) {
            QKeychain::WritePasswordJob job(_service());
            job.setTextData(value);
            const QKeychain::Error error = co_await _run(job, key);
            if (error == QKeychain::NoError) {
                co_return;
            }
            _failUnlessBackendMissing(error, "secure store write failed");
        }
        // Runs only once _memoryOnly is set, so the table stays empty while the keyring is in use.
        _memory.insert(key, value);
    }

    QCoro::Task<void> remove(QString key) override
    {
        _memory.remove(key);
        if (_memoryOnly) {
            co_return;
        }
        QKeychain::DeletePasswordJob job(_service());
        const QKeychain::Error error = co_await _run(job, key);
        // Deleting a key that holds nothing counts as success.
        if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
            co_return;
        }
        _failUnlessBackendMissing(error, "secure store delete failed");
    }

private:
    static QString _service()
    {
        return QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName();
    }

    // Runs one job to its end and returns its error. The job and key are references, so the caller
    // must keep both alive until the await is over.
    QCoro::Task<QKeychain::Error> _run(QKeychain::Job& job, const QString& key)
    {
        // The jobs are locals of the calling coroutines; a job that deleted itself would be
        // destroyed twice.
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(key);
        job.start();
        co_await qCoro(&job, &QKeychain::Job::finished);
        // A missing entry is an answer too: it proves that a keyring is there.
        if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound) {
            _keyringAnswered = true;
        }
        co_return job.error();
    }

    // Without a Secret Service on the session bus the keyring reports only "other error";
    // until the keyring has answered once, that counts as having no keyring.
    void _failUnlessBackendMissing(QKeychain::Error error, const char* what)
    {
        // If the very first job ends in OtherError, the store moves to memory; the same error
        // after an earlier EntryNotFound throws.
        const bool backendMissing = error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
            || (error == QKeychain::OtherError && !_keyringAnswered);
        if (!backendMissing) {
            throw SecureStoreError(what);
        }
        _memoryOnly = true;
    }

    bool _memoryOnly = false;
    bool _keyringAnswered = false;
    QHash<QString, QString> _memory;
};

} // namespace

std::unique_ptr<SecureStore> createPlatformSecureStore()
{
    return std::make_unique<KeychainStore>();
}

#endif
