/*
 * Exercises how a remembered login is kept in a secure store, with a fake store that records its
 * calls and can be told to fail. Token and account are two separate entries, and the tests guard
 * the link between them: the token is written first, a blank token clears both, and a failed write
 * leaves neither. Reading trims the values and treats blank or unreadable ones as absent. None of
 * the store's failures may reach the caller as an exception.
 */
#include "core/auth/login_persist_store.h"
#include "support/await.h"
#include "support/fake_secure_store.h"
#include "support/test_registry.h"

#include <QTest>
#include <QCoroTask>

class LoginPersistStoreTest : public QObject {
    Q_OBJECT

private slots:
    void saveTrimsAndWritesTokenBeforeAccount()
    {
        // The functions under test are static and take no store, so the fake has to be installed
        // before the first call. The returned reference is used to fill it and to inspect it.
        FakeSecureStore& store = FakeSecureStore::install();
        awaitTask(LoginPersistStore::save(QStringLiteral("  E001 "), QStringLiteral(" T \n")));
        QCOMPARE(store.entries.value(LoginPersistStore::kTokenKey), QStringLiteral("T"));
        QCOMPARE(store.entries.value(LoginPersistStore::kAccountKey), QStringLiteral("E001"));
        // The call list fixes the order as well as the content: token first, then account.
        QCOMPARE(store.calls,
                 (QStringList{QStringLiteral("write:tovra_app_persist_token"),
                              QStringLiteral("write:tovra_app_persist_account")}));
    }

    void emptyAccountKeepsTheEarlierOne()
    {
        FakeSecureStore& store = FakeSecureStore::install();
        store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("E009"));
        // Three blanks trim to an empty account, which is not written. The new token is stored all
        // the same and the earlier account stays.
        awaitTask(LoginPersistStore::save(QStringLiteral("   "), QStringLiteral("T2")));
        QCOMPARE(store.entries.value(LoginPersistStore::kTokenKey), QStringLiteral("T2"));
        QCOMPARE(store.entries.value(LoginPersistStore::kAccountKey), QStringLiteral("E009"));
    }

    void emptyTokenClearsBothEntries()
    {
        FakeSecureStore& store = FakeSecureStore::install();
        store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("old"));
        store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("E001"));
        // The token decides: a blank one turns saving into clearing, and the account passed along
        // is dropped.
        awaitTask(LoginPersistStore::save(QStringLiteral("E002"), QStringLiteral("  ")));
        QVERIFY(store.entries.isEmpty());
        // The full list also proves that nothing was written before or after the two removals.
        QCOMPARE(store.calls,
                 (QStringList{QStringLiteral("remove:tovra_app_persist_token"),
                              QStringLiteral("remove:tovra_app_persist_account")}));
    }

    void readsAreTrimmedAndBlankReadsAsNone_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // null: none
        QTest::newRow("trimmed") << QStringLiteral("  abc \t") << QStringLiteral("abc");
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
        // An empty stored text gives the same answer as a missing entry, so callers have one case
        // to handle for both.
        QTest::newRow("empty") << QStringLiteral("") << QString();
    }

    void readsAreTrimmedAndBlankReadsAsNone()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        FakeSecureStore& store = FakeSecureStore::install();
        store.entries.insert(LoginPersistStore::kTokenKey, stored);
        store.entries.insert(LoginPersistStore::kAccountKey, stored);
        const std::optional<QString> token = awaitTask(LoginPersistStore::readToken());
        const std::optional<QString> account = awaitTask(LoginPersistStore::readAccount());
        // The null QString in the data stands for no value, so the check is on isNull and not on
        // isEmpty.
        QCOMPARE(token.has_value(), !expected.isNull());
        QCOMPARE(account.has_value(), !expected.isNull());
        // The two comparisons above have shown that token and account are both present or both
        // absent, so testing the token covers the account as well.
        if (token) {
            QCOMPARE(*token, expected);
            QCOMPARE(*account, expected);
        }
    }

    void missingEntriesReadAsNone()
    {
        FakeSecureStore::install();
        QVERIFY(!awaitTask(LoginPersistStore::readToken()));
        QVERIFY(!awaitTask(LoginPersistStore::readAccount()));
    }

    // A store that cannot be read must not lock anybody out: it reads as empty and is cleared.
    void unreadableStoreReadsAsNoneAndIsCleared()
    {
        FakeSecureStore& store = FakeSecureStore::install();
        store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        store.failReads = true;
        QVERIFY(!awaitTask(LoginPersistStore::readToken()));
        QVERIFY(store.entries.isEmpty());
        // Only the token was read, yet both entries are removed, so no account is left behind
        // without its token.
        QVERIFY(store.calls.contains(QStringLiteral("remove:tovra_app_persist_token")));
        QVERIFY(store.calls.contains(QStringLiteral("remove:tovra_app_persist_account")));
    }

    void refusedWriteLeavesNoHalfSavedLogin()
    {
        FakeSecureStore& store = FakeSecureStore::install();
        store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("E001"));
        // The earlier account E001 goes too: after a refused write the store is emptied and not
        // put back to its former state. The save still ends normally, since an exception from
        // awaitTask would fail the test.
        store.failWrites = true;
        awaitTask(LoginPersistStore::save(QStringLiteral("E002"), QStringLiteral("T")));
        QVERIFY(store.entries.isEmpty());
    }

    void clearTriesBothEntriesWhenTheStoreRefuses()
    {
        FakeSecureStore& store = FakeSecureStore::install();
        // The refusal of the first removal must not stop the second; both attempts show in the
        // call list, and the caller sees no exception.
        store.failRemoves = true;
        awaitTask(LoginPersistStore::clear());
        QCOMPARE(store.calls,
                 (QStringList{QStringLiteral("remove:tovra_app_persist_token"),
                              QStringLiteral("remove:tovra_app_persist_account")}));
    }
};

TOVRA_TEST(LoginPersistStoreTest)
#include "login_persist_store_test.moc"
