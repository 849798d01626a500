/*
 * Checks the sign-in flows from end to end: password sign-in, restoring a remembered login and
 * signing out. Each scene joins a fake server with an in-memory login store, so a test can compare
 * what was sent, what the flow returned and what stayed remembered. The token and the account are
 * stored as separate entries, and the tests fix when the pair is written, kept or removed. A
 * refused password leaves an earlier login alone, a refused restore removes it, and sign-out
 * removes it before the server has answered.
 */
#include "core/admin/employee_role_label.h"
#include "core/auth/login_persist_store.h"
#include "core/auth/sign_in_flow.h"
#include "core/auth/sign_in_test_support.h"
#include "core/l10n/app_text.h"
#include "core/net/expired_time_limit.h"
#include "support/api_paths.h"
#include "support/server_scene.h"
#include "support/test_registry.h"

#include <QTest>
#include <QCoroTask>

class SignInFlowTest : public QObject {
    Q_OBJECT

private:
    // Lets a test see when a sign-out finishes without blocking on it. The cookie is taken by
    // value so that it lives in the coroutine's own frame, while done is a reference and must
    // outlive the task.
    static QCoro::Task<void> endRememberedSessionThenMark(QString cookie, bool& done)
    {
        co_await endRememberedSession(cookie);
        done = true;
    }

private slots:
    // Expected messages in these tests are literal texts, so AppText must not carry anything over
    // from a test that ran earlier.
    void init() { AppText::clear(); }

    void incompleteInputSendsNothing_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        // The account is judged after trimming, so three spaces count as missing. The password is
        // judged as typed, so only a truly empty one is incomplete.
        QTest::newRow("blank account") << QStringLiteral("   ") << QStringLiteral("pw");
        QTest::newRow("empty password") << QStringLiteral("E001") << QString();
    }

    void incompleteInputSendsNothing()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        ServerScene scene;
        // The input rule can be asked on its own and gives a text key. signInWithPassword applies
        // the same rule and answers with the text of that key, before any request goes out.
        QCOMPARE(passwordSignInInputErrorKey(account, password),
                 std::optional<QString>(QStringLiteral("enter_account_password")));
        const PasswordSignInOutcome outcome = awaitTask(signInWithPassword(account, password, true));
        QVERIFY(!outcome.session);
        QCOMPARE(outcome.message, appText(QStringLiteral("enter_account_password")));
        QVERIFY(scene.server.requests().isEmpty());
    }

    void blankPasswordIsSentAsTyped()
    {
        ServerScene scene;
        // The reply is a refusal because only the request matters here: it ends the flow without a
        // session to deal with.
        scene.server.on("POST", kLoginApiPath, FakeServer::Response::json(R"({"status":"error"})", 401));
        // Three spaces are a possible password, so the check has no complaint and the request
        // below must carry them unchanged.
        QVERIFY(!passwordSignInInputErrorKey(QStringLiteral("E001"), QStringLiteral("   ")));
        awaitTask(signInWithPassword(QStringLiteral("E001"), QStringLiteral("   "), false));
        QCOMPARE(scene.server.requestsTo(kLoginApiPath).size(), 1);
        // The whole body is compared, which also shows that an unticked box leaves the remember
        // field out altogether.
        QCOMPARE(scene.server.requestsTo(kLoginApiPath).first().body,
                 QByteArray(R"({"employee_code":"E001","password":"   "})"));
    }

    void rememberedPasswordSignIn()
    {
        ServerScene scene;
        // One reply exercises several conversions at once: the permission 7 is a number and must
        // become the text "7", and the cookie arrives with attributes that must be cut off.
        scene.server.on(
            "POST", kLoginApiPath,
            replyWithCookie(
                R"({"status":"ok","persist_token":"T","user":{"name":"王小明","code":"E001","role":"admin",)"
                R"("permissions":["module_setup",7],"language":"vi"}})",
                "SID=abc; Path=/; HttpOnly"));
        const PasswordSignInOutcome outcome =
            awaitTask(signInWithPassword(QStringLiteral(" E001 "), QStringLiteral(" pw "), true));
        QVERIFY(outcome.session);
        QCOMPARE(scene.store.entries.value(LoginPersistStore::kTokenKey), QStringLiteral("T"));
        // The account is stored as sent, trimmed from " E001 ", so it can be offered again without
        // the stray spaces.
        QCOMPARE(scene.store.entries.value(LoginPersistStore::kAccountKey), QStringLiteral("E001"));
        const Session& user = *outcome.session;
        QCOMPARE(user.name, QStringLiteral("王小明"));
        QCOMPARE(user.employeeCode, QStringLiteral("E001"));
        QCOMPARE(user.role, QStringLiteral("admin"));
        QCOMPARE(user.permissions, (QStringList{QStringLiteral("module_setup"), QStringLiteral("7")}));
        QCOMPARE(user.language, QStringLiteral("vi"));
        const QString cookie = user.cookie;
        QCOMPARE(cookie, QStringLiteral("SID=abc"));
        // The message is built from the role's label, not its code, and its last part depends only
        // on whether a cookie is held: OK here, NO when the cookie is empty.
        QCOMPARE(formatLoginSuccessMessage(user.name, user.role, !cookie.isEmpty()),
                 QStringLiteral("登入成功：王小明（管理者）｜Session：OK"));
    }

    void withoutCookieTheSessionReadsNo()
    {
        ServerScene scene;
        // This reply has neither a Set-Cookie header nor a code. The sign-in still succeeds, and
        // only the success message tells the difference.
        scene.server.on("POST", kLoginApiPath,
                        FakeServer::Response::json(R"({"status":"ok","user":{"name":"Ana","role":"worker"}})"));
        const PasswordSignInOutcome outcome =
            awaitTask(signInWithPassword(QStringLiteral("E002"), QStringLiteral("pw"), false));
        QVERIFY(outcome.session);
        const QString cookie = outcome.session->cookie;
        QCOMPARE(formatLoginSuccessMessage(outcome.session->name, outcome.session->role, !cookie.isEmpty()),
                 QStringLiteral("登入成功：Ana（作業員）｜Session：NO"));
    }

    // Only a ticked box and a token keep a remembered login; every other sign-in forgets one.
    void passwordSignInForgetsAnEarlierLogin_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("ticked without token") << true << QByteArray(R"({"status":"ok","user":{}})");
        // The token is a single space. It is trimmed before it is judged, so it counts as no token
        // and the old login is forgotten.
        QTest::newRow("ticked with empty token") << true << QByteArray(R"({"status":"ok","persist_token":" "})");
        QTest::newRow("unticked with token") << false << QByteArray(R"({"status":"ok","persist_token":"T"})");
    }

    void passwordSignInForgetsAnEarlierLogin()
    {
        QFETCH(bool, remember);
        QFETCH(QByteArray, reply);
        ServerScene scene;
        // An old token and account are planted first, because an empty store at the end proves
        // nothing unless something was there to remove. E009 also differs from the account signing
        // in.
        scene.store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("old"));
        scene.store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("E009"));
        scene.server.on("POST", kLoginApiPath, FakeServer::Response::json(reply));
        const PasswordSignInOutcome outcome =
            awaitTask(signInWithPassword(QStringLiteral("E001"), QStringLiteral("pw"), remember));
        QVERIFY(outcome.session);
        QVERIFY(scene.store.entries.isEmpty());
    }

    // The server has signed the user in; a keyring that refuses the token must not undo that.
    void refusingStoreStillSignsIn()
    {
        ServerScene scene;
        // Writes to the store fail from here on, while the box is ticked and a token arrives, so
        // the flow does try to save it.
        scene.store.failWrites = true;
        scene.server.on("POST", kLoginApiPath,
                        FakeServer::Response::json(R"({"status":"ok","persist_token":"T","user":{"name":"A"}})"));
        const PasswordSignInOutcome outcome =
            awaitTask(signInWithPassword(QStringLiteral("E001"), QStringLiteral("pw"), true));
        QVERIFY(outcome.session);
        QVERIFY(scene.store.entries.isEmpty());
    }

    void refusedAndFailedPasswordSignIn_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // A refusal in readable JSON shows the server's own message. The other two rows have no
        // such message to show, so both end in the same text about the network connection.
        QTest::newRow("refused") << false << QByteArray(R"({"status":"error","message":"密碼錯誤"})")
                                 << QStringLiteral("密碼錯誤");
        QTest::newRow("not JSON") << false << QByteArray("<html/>") << QStringLiteral("登入失敗，請檢查網路連線");
        QTest::newRow("server down") << true << QByteArray() << QStringLiteral("登入失敗，請檢查網路連線");
    }

    void refusedAndFailedPasswordSignIn()
    {
        QFETCH(bool, serverDown);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        ServerScene scene;
        scene.store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("old"));
        scene.server.on("POST", kLoginApiPath, FakeServer::Response::json(reply, 401));
        // Closing the server after the route is set makes the connection itself fail, so the 401
        // reply registered above is never sent in that row.
        if (serverDown) {
            scene.server.close();
        }
        const PasswordSignInOutcome outcome =
            awaitTask(signInWithPassword(QStringLiteral("E001"), QStringLiteral("pw"), true));
        QVERIFY(!outcome.session);
        QCOMPARE(outcome.message, message);
        // A failed attempt says nothing about the login remembered earlier, so the old token must
        // still be there. Only an accepted sign-in may replace or remove it.
        QCOMPARE(scene.store.entries.value(LoginPersistStore::kTokenKey), QStringLiteral("old"));
    }

    void restoreRenewsTheTokenUnderTheStoredAccount()
    {
        ServerScene scene;
        scene.store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        // The stored account differs from the user's code E001 on purpose: after the renewal the
        // comparison shows which of the two was kept.
        scene.store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("typed"));
        scene.server.on("POST", kSessionApiPath,
                        replyWithCookie(R"({"status":"ok","persist_token":"T2","user":{"code":"E001","name":"A"}})",
                                        "SID=r; Path=/"));
        // The token is passed in by the caller; the flow uses the store only to save a renewed one
        // and to look after the account beside it.
        const RestoreOutcome outcome = awaitTask(restoreRememberedLogin(QStringLiteral("T")));
        QCOMPARE(scene.server.requests().first().body, QByteArray(R"({"action":"restore","persist_token":"T"})"));
        QVERIFY(outcome.session);
        QCOMPARE(outcome.session->cookie, QStringLiteral("SID=r"));
        QCOMPARE(scene.store.entries.value(LoginPersistStore::kTokenKey), QStringLiteral("T2"));
        // The server replaces T by T2, but the account stays as it was stored. The user's code is
        // used only where no account is stored.
        QCOMPARE(scene.store.entries.value(LoginPersistStore::kAccountKey), QStringLiteral("typed"));
    }

    void renewedTokenWithoutStoredAccountTakesTheUserCode()
    {
        ServerScene scene;
        scene.store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        // Both codes are sent so that the choice shows: code wins over employee_code here too, and
        // E001 is stored rather than E7.
        scene.server.on("POST", kSessionApiPath,
                        FakeServer::Response::json(
                            R"({"status":"ok","persist_token":"T2","user":{"employee_code":"E7","code":"E001"}})"));
        const RestoreOutcome outcome = awaitTask(restoreRememberedLogin(QStringLiteral("T")));
        QVERIFY(outcome.session);
        QCOMPARE(scene.store.entries.value(LoginPersistStore::kAccountKey), QStringLiteral("E001"));
        // No cookie came back, and nobody signed in held one.
        QCOMPARE(outcome.session->cookie, QString());
    }

    void restoreWithoutRenewalLeavesTheStoreAlone()
    {
        ServerScene scene;
        scene.store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        scene.store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("E001"));
        scene.server.on("POST", kSessionApiPath,
                        FakeServer::Response::json(R"({"status":"ok","user":{"code":"E001"}})"));
        QVERIFY(awaitTask(restoreRememberedLogin(QStringLiteral("T"))).session);
        // The store records reads as well as removals, so an empty list means that the flow did
        // not touch it at all when no new token came.
        QCOMPARE(scene.store.calls, QStringList());
        QCOMPARE(scene.store.entries.size(), 2);
    }

    void failedRestoreForgetsTheLogin_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("key");
        QTest::newRow("refused") << false << QByteArray(R"({"status":"error","message_key":"session_expired_login"})")
                                 << QStringLiteral("session_expired_login");
        QTest::newRow("inactive") << false << QByteArray(R"({"status":"error","message_key":"account_inactive_login"})")
                                  << QStringLiteral("account_inactive_login");
        // With no server there is no key to pass on, so the outcome falls back to the same key as
        // an expired session.
        QTest::newRow("server down") << true << QByteArray() << QStringLiteral("session_expired_login");
    }

    void failedRestoreForgetsTheLogin()
    {
        QFETCH(bool, serverDown);
        QFETCH(QByteArray, reply);
        QFETCH(QString, key);
        ServerScene scene;
        scene.store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        scene.store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("E001"));
        scene.server.on("POST", kSessionApiPath, FakeServer::Response::json(reply, 401));
        if (serverDown) {
            scene.server.close();
        }
        const RestoreOutcome outcome = awaitTask(restoreRememberedLogin(QStringLiteral("T")));
        QVERIFY(!outcome.session);
        QCOMPARE(outcome.failureKey, key);
        // Unlike a failed password sign-in, a failed restore drops both entries, even when the
        // server could not be reached. The user then has to sign in again.
        QVERIFY(scene.store.entries.isEmpty());
    }

    void signOutSendsTheStoredTokenAndForgetsIt()
    {
        ServerScene scene;
        scene.store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        scene.store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("E001"));
        scene.server.on("POST", kSessionApiPath, FakeServer::Response::json(R"({"status":"ok"})"));
        // Only the cookie is handed over. The flow reads the token from the store itself, so that
        // read must come before the removal or the request would go out without it.
        awaitTask(endRememberedSession(QStringLiteral("SID=abc")));
        QCOMPARE(scene.server.requests().first().body, QByteArray(R"({"action":"logout","persist_token":"T"})"));
        QCOMPARE(scene.server.requests().first().header("Cookie"), QByteArray("SID=abc"));
        QVERIFY(scene.store.entries.isEmpty());
    }

    // The window may close while the server is slow: by the time the request goes out, the
    // remembered login is already gone.
    void signOutForgetsTheLoginBeforeTheServerAnswers()
    {
        ServerScene scene;
        scene.store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        scene.store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("E001"));
        FakeServer::Response slow = FakeServer::Response::json(R"({"status":"ok"})");
        // A held reply is kept back until releaseHeld, which stops the sign-out at the point where
        // its request has arrived and its answer has not.
        slow.held = true;
        scene.server.on("POST", kSessionApiPath, slow);
        bool done = false;
        // The call is not awaited, so the test can go on and look at the store while the sign-out
        // is still waiting.
        QCoro::Task<void> signOut = endRememberedSessionThenMark(QStringLiteral("SID=abc"), done);
        // QTRY_COMPARE keeps the event loop running until the request has reached the server.
        // Without that the checks below could run before anything was sent.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(!done);
        QVERIFY(scene.store.entries.isEmpty());
        // The order matters: the token is read first because the request needs it, then both
        // entries are removed. The body below shows that the token read was still sent.
        QCOMPARE(scene.store.calls,
                 (QStringList{QStringLiteral("read:") + LoginPersistStore::kTokenKey,
                              QStringLiteral("remove:") + LoginPersistStore::kTokenKey,
                              QStringLiteral("remove:") + LoginPersistStore::kAccountKey}));
        QCOMPARE(scene.server.requestsTo(kSessionApiPath).first().body,
                 QByteArray(R"({"action":"logout","persist_token":"T"})"));
        scene.server.releaseHeld();
        QTRY_VERIFY(done);
    }

    // Sign-out always finishes, even with a broken store and no server.
    void signOutGoesThroughWithABrokenStoreAndNoServer()
    {
        ServerScene scene;
        scene.server.close();
        // Both reading the token and removing the entries fail, so the flow has to carry on
        // without a token and past the first refused removal.
        scene.store.failReads = true;
        scene.store.failRemoves = true;
        // Clears what an earlier test may have left, so that the value taken after the sign-out
        // belongs to this one.
        takeExpiredTimeLimit();
        awaitTask(endRememberedSession(QStringLiteral("SID=abc")));
        // Ended by the refusal, not by waiting out the sign-out's limit.
        QCOMPARE(takeExpiredTimeLimit(), std::chrono::milliseconds{0});
        // The account is the last entry to be removed. Its removal being tried shows that neither
        // the failed read nor the token's failed removal ended the clean-up early.
        QVERIFY(scene.store.calls.endsWith(QStringLiteral("remove:tovra_app_persist_account")));
    }
};

TOVRA_TEST(SignInFlowTest)
#include "sign_in_flow_test.moc"
