/*
 * Runs EncryptedFileStore on files in temporary folders, with the sealing and unsealing functions
 * passed in, so that the bytes on disk can be compared with known ones. A write goes through
 * testProtect to the file, and a read goes back through testUnprotect. The tests follow the file's
 * life: made by a write, gone with its last entry, replaced when it cannot be opened, and absent
 * when sealing fails. The last test uses the platform's own store instead.
 */
#include "core/platform/encrypted_file_store.h"
#include "core/platform/secure_store_platform.h"
#include "support/await.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QCoroTask>

namespace {

const QByteArray kSeal = QByteArrayLiteral("SEALED:");

// Stands in for DPAPI: a marked, scrambled blob that it refuses to open when tampered with.
std::optional<QByteArray> testProtect(const QByteArray& plain)
{
    QByteArray out = plain;
    for (char& c : out) {
        // XOR with a fixed value is its own inverse, so the same loop in testUnprotect restores
        // the text: 's' (0x73) becomes 0x29, and 0x29 becomes 0x73 again.
        c = char(c ^ 0x5A);
    }
    return kSeal + out;
}

std::optional<QByteArray> testUnprotect(const QByteArray& sealed)
{
    // The prefix alone decides whether a blob opens; the bytes after it are unscrambled whatever
    // they are.
    if (!sealed.startsWith(kSeal)) {
        return std::nullopt;
    }
    QByteArray out = sealed.mid(kSeal.size());
    for (char& c : out) {
        c = char(c ^ 0x5A);
    }
    return out;
}

// Matches the signature of testProtect, so it can take its place where sealing has to fail.
std::optional<QByteArray> refuse(const QByteArray&)
{
    return std::nullopt;
}

} // namespace

class SecureStoreTest : public QObject {
    Q_OBJECT

private slots:
    void fileStoreKeepsEntriesOnlySealed()
    {
        QTemporaryDir dir;
        // The folder "Tovra ERP" does not exist yet in the fresh temporary folder, so the first
        // write has to create it as well.
        const QString path = dir.filePath(QStringLiteral("Tovra ERP/secure_store.dat"));
        EncryptedFileStore store(path, testProtect, testUnprotect);
        awaitTask(store.write(QStringLiteral("tovra_app_persist_token"), QStringLiteral("secret-token")));
        awaitTask(store.write(QStringLiteral("tovra_app_persist_account"), QStringLiteral("E001")));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith(kSeal));
        QVERIFY(!bytes.contains("secret-token"));

        // A new store on the same file (the next start) reads what the last one wrote.
        EncryptedFileStore reopened(path, testProtect, testUnprotect);
        QCOMPARE(awaitTask(reopened.read(QStringLiteral("tovra_app_persist_token"))).value_or(QString()),
                 QStringLiteral("secret-token"));
        // A key that was not written gives an empty optional, not an exception; exceptions are for
        // a file that cannot be opened.
        QVERIFY(!awaitTask(reopened.read(QStringLiteral("missing"))));
    }

    void removingTheLastEntryRemovesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secure_store.dat"));
        EncryptedFileStore store(path, testProtect, testUnprotect);
        // Removing from a store that has no file yet must neither throw nor leave a file behind.
        awaitTask(store.remove(QStringLiteral("k")));
        QVERIFY(!QFile::exists(path));
        awaitTask(store.write(QStringLiteral("a"), QStringLiteral("1")));
        awaitTask(store.write(QStringLiteral("b"), QStringLiteral("2")));
        awaitTask(store.remove(QStringLiteral("a")));
        QCOMPARE(awaitTask(store.read(QStringLiteral("b"))).value_or(QString()), QStringLiteral("2"));
        awaitTask(store.remove(QStringLiteral("b")));
        QVERIFY(!QFile::exists(path));
    }

    // A file that cannot be opened fails to read, and the next write or removal starts it afresh.
    void damagedFileFailsToReadAndIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secure_store.dat"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("garbage from another user");
        // Closing flushes QFile's buffer; until then the store could find the file still empty.
        file.close();
        EncryptedFileStore store(path, testProtect, testUnprotect);
        // The text lacks the "SEALED:" prefix, so testUnprotect returns nullopt and the read
        // throws instead of reporting the key as absent.
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, awaitTask(store.read(QStringLiteral("k"))));
        awaitTask(store.remove(QStringLiteral("k")));
        QVERIFY(!QFile::exists(path));
        awaitTask(store.write(QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(awaitTask(store.read(QStringLiteral("k"))).value_or(QString()), QStringLiteral("v"));
    }

    void failedEncryptionWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secure_store.dat"));
        EncryptedFileStore store(path, refuse, testUnprotect);
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, awaitTask(store.write(QStringLiteral("k"), QStringLiteral("v"))));
        QVERIFY(!QFile::exists(path));
    }

    // The keyring, or for this run only memory where no keyring service runs.
    void platformStoreRoundTrip()
    {
        const std::unique_ptr<SecureStore> store = createPlatformSecureStore();
        const QString key = QStringLiteral("tovra_secure_store_test");
        awaitTask(store->write(key, QStringLiteral("value")));
        QCOMPARE(awaitTask(store->read(key)).value_or(QString()), QStringLiteral("value"));
        // The store may be the user's real keyring, so the test entry is taken out again.
        awaitTask(store->remove(key));
        QVERIFY(!awaitTask(store->read(key)));
    }
};

TOVRA_TEST(SecureStoreTest)
#include "secure_store_test.moc"
