/*
 * Checks the single requests beneath the sign-in flows: password, QR badge, restore and sign-out.
 * Tests start a local fake server, point the client at it with a guard, send one request and
 * compare both the bytes that left and the result that came back. Failures come in different
 * forms: a refused password is a reply with a text, restore and QR sign-in throw exceptions
 * carrying a text key, and sign-out swallows its failures. The later tests cover time limits and
 * numbers too large for the usual types.
 */
#include "core/auth/sign_in_requests.h"
#include "core/auth/sign_in_test_support.h"
#include "core/l10n/app_text.h"
#include "core/net/expired_time_limit.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QElapsedTimer>
#include <QTest>
#include <QCoroTask>

namespace {

// The shortest text the QR sign-in is shown to accept: the prefix and 43 characters. The same
// prefix with 42 characters is refused further down, so the count here must not change.
const QString kBadge = QStringLiteral("TOVRAQR1:") + QString(43, QLatin1Char('a'));

} // namespace

class SignInRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { AppText::clear(); }

    void passwordSignInBody_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QByteArray>("body");
        // The password keeps its spaces while the account, passed as "  E001 ", arrives trimmed.
        // The remember field is sent only when it is true; false is expressed by leaving it out.
        QTest::newRow("remember") << true
                                  << QByteArray(R"({"employee_code":"E001","password":" pw ","remember":true})");
        QTest::newRow("forget") << false << QByteArray(R"({"employee_code":"E001","password":" pw "})");
    }

    void passwordSignInBody()
    {
        QFETCH(bool, remember);
        QFETCH(QByteArray, body);
        FakeServer server;
        // Requests go to the fake server while this guard lives. It is declared after the server,
        // so it is destroyed first and the address does not outlast the server behind it.
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/login_api.php", FakeServer::Response::json(R"({"status":"ok","user":{}})"));
        awaitTask(postPasswordLogin(QStringLiteral("  E001 "), QStringLiteral(" pw "), remember));
        const auto requests = server.requestsTo(QStringLiteral("/api/login_api.php"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().body, body);
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
        // A password sign-in starts a new session, so no cookie may go with it.
        QVERIFY(!requests.first().hasHeader("Cookie"));
    }

    void acceptedPasswordSignInCarriesUserTokenAndRawCookie()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/login_api.php",
                  replyWithCookie(R"({"status":"ok","persist_token":"  T  ","user":{"name":"王小明"}})",
                                  "SID=abc; Path=/; HttpOnly"));
        const PasswordLoginReply reply =
            awaitTask(postPasswordLogin(QStringLiteral("E001"), QStringLiteral("pw"), true));
        QVERIFY(reply.accepted);
        // The token is trimmed at this level already, so callers can test it for emptiness without
        // trimming it again.
        QCOMPARE(reply.persistToken, QStringLiteral("T"));
        // The header is handed on whole, attributes included. Cutting it down to SID=abc is left
        // to the step that builds the session, unlike restore and QR sign-in, whose results hold
        // the cookie already cut.
        QCOMPARE(reply.setCookie.value_or(QString()), QStringLiteral("SID=abc; Path=/; HttpOnly"));
        QCOMPARE(jsonText(reply.user, "name"), QStringLiteral("王小明"));
    }

    void refusedPasswordSignInText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // message_key is looked up in the app's texts and wins over message: role_admin gives its
        // label and the "x" is ignored.
        QTest::newRow("message_key") << 401
                                     << QByteArray(R"({"status":"error","message_key":"role_admin","message":"x"})")
                                     << QStringLiteral("管理者");
        QTest::newRow("plain message") << 401 << QByteArray(R"({"status":"error","message":"帳號停用"})")
                                       << QStringLiteral("帳號停用");
        QTest::newRow("empty key falls to message")
            << 401 << QByteArray(R"({"message_key":"","message":"m"})") << QStringLiteral("m");
        // An empty message would leave the refusal unexplained: the built-in text of "login_failed".
        QTest::newRow("empty message") << 401 << QByteArray(R"({"status":"error","message":""})")
                                       << QStringLiteral("帳號或密碼錯誤");
        QTest::newRow("nothing") << 401 << QByteArray(R"({"status":"error"})") << QStringLiteral("帳號或密碼錯誤");
        // Acceptance needs both signs together, status 200 and "ok" in the body. This row and the
        // next each lack one of them and are refused with the built-in text.
        QTest::newRow("200 without ok") << 200 << QByteArray(R"({"status":"fail"})")
                                        << QStringLiteral("帳號或密碼錯誤");
        QTest::newRow("ok but not 200") << 500 << QByteArray(R"({"status":"ok"})") << QStringLiteral("帳號或密碼錯誤");
    }

    void refusedPasswordSignInText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/login_api.php", FakeServer::Response::json(body, status));
        const PasswordLoginReply reply =
            awaitTask(postPasswordLogin(QStringLiteral("E001"), QStringLiteral("pw"), false));
        // A refusal is an ordinary result here and not an exception, so the caller reads accepted
        // before it uses the other fields.
        QVERIFY(!reply.accepted);
        QCOMPARE(reply.refusalText, expected);
    }

    void passwordReplyThatIsNoObjectIsAnError()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/login_api.php", FakeServer::Response::text("<html>oops</html>", 500));
        // A page of HTML says nothing about the password, so it must not look like a refusal. The
        // exception lets the caller report a failed connection instead.
        QVERIFY_THROWS_EXCEPTION(HttpException,
                                 awaitTask(postPasswordLogin(QStringLiteral("E001"), QStringLiteral("pw"), false)));
    }

    void sessionCookieFromTheHeader_data()
    {
        QTest::addColumn<QByteArray>("header"); // empty: none sent
        QTest::addColumn<QString>("expected");  // null: none
        QTest::newRow("attributes") << QByteArray("SID=abc; Path=/; HttpOnly") << QStringLiteral("SID=abc");
        QTest::newRow("bare") << QByteArray("SID=abc") << QStringLiteral("SID=abc");
        // Only the part from the semicolon on is dropped, so the space before it stays in the
        // cookie.
        QTest::newRow("not trimmed") << QByteArray("SID=abc ;Path=/") << QStringLiteral("SID=abc ");
        QTest::newRow("missing") << QByteArray() << QString();
    }

    void sessionCookieFromTheHeader()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, expected);
        HttpReply reply;
        reply.status = 200;
        // An empty column means that no header is added at all, which is a different case from a
        // header with an empty value.
        if (!header.isEmpty()) {
            reply.headers.append({"Set-Cookie", header});
        }
        const std::optional<QString> cookie = extractSessionCookie(reply);
        // Presence is checked apart from the text, because value_or would make a missing cookie
        // and an empty one look alike in the next comparison.
        QCOMPARE(cookie.has_value(), !expected.isNull());
        QCOMPARE(cookie.value_or(QString()), expected);
    }

    void restoreSendsTheTokenAndReadsTheSession()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        // The token comes as the number 123 to show that it is read in its text form, "123",
        // rather than being dropped for its type.
        server.on("POST", "/api/session_api.php",
                  replyWithCookie(R"({"status":"ok","persist_token":123,"user":{"code":"E001"}})", "SID=new; Path=/"));
        const SessionRestoreResult result = awaitTask(restorePersistedLogin(QStringLiteral("T")));
        QCOMPARE(server.requests().first().body, QByteArray(R"({"action":"restore","persist_token":"T"})"));
        // The token alone identifies the user in a restore; no earlier cookie is sent beside it.
        QVERIFY(!server.requests().first().hasHeader("Cookie"));
        QCOMPARE(result.sessionCookie, QStringLiteral("SID=new"));
        QCOMPARE(result.persistToken.value_or(QString()), QStringLiteral("123"));
        QCOMPARE(jsonText(result.user, "code"), QStringLiteral("E001"));
    }

    void restoreWithoutRenewalOrCookie()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/session_api.php",
                  FakeServer::Response::json(R"({"status":"ok","persist_token":"  "})"));
        const SessionRestoreResult result = awaitTask(restorePersistedLogin(QStringLiteral("T")));
        // A token of two spaces counts as no renewal. It must come back as nullopt, or a caller
        // could overwrite a working token with a blank one.
        QVERIFY(!result.persistToken);
        QVERIFY(result.sessionCookie.isEmpty());
        // The reply has no user field, yet the result holds an empty object, so fields can be
        // looked up without asking first whether there is a user.
        QVERIFY(result.user.is_object() && result.user.empty());
    }

    void restoreFailureKeys_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::newRow("server key") << 401 << QByteArray(R"({"status":"error","message_key":"account_inactive_login"})")
                                    << QStringLiteral("account_inactive_login");
        // Only message_key can supply the key. A plain message is text rather than a key, so it is
        // dropped in favour of the general one.
        QTest::newRow("plain message") << 401 << QByteArray(R"({"status":"error","message":"x"})")
                                       << QStringLiteral("session_expired_login");
        QTest::newRow("not JSON") << 200 << QByteArray("nope") << QStringLiteral("session_expired_login");
        // Valid JSON is not enough: the top level must be an object, and so must user where it is
        // present. The next row fails on a user that is a string.
        QTest::newRow("array") << 200 << QByteArray("[]") << QStringLiteral("session_expired_login");
        QTest::newRow("user not object") << 200 << QByteArray(R"({"status":"ok","user":"E001"})")
                                         << QStringLiteral("session_expired_login");
    }

    void restoreFailureKeys()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/session_api.php", FakeServer::Response::json(body, status));
        // refusalKey names the exception type the call is expected to end in and gives back the
        // key it carries, so failures of different kinds are compared in one line.
        QCOMPARE(refusalKey<SessionClientException>(restorePersistedLogin(QStringLiteral("T"))), key);
    }

    void signOutRequestShape_data()
    {
        QTest::addColumn<QString>("token"); // null: none stored
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("cookieHeader"); // empty: no header
        // Blank values are left out instead of being sent empty: a cookie of two spaces produces
        // no header, and a missing token produces no persist_token field.
        QTest::newRow("nothing held") << QString() << QStringLiteral("  ") << QByteArray(R"({"action":"logout"})")
                                      << QByteArray();
        QTest::newRow("blank token") << QStringLiteral(" ") << QString() << QByteArray(R"({"action":"logout"})")
                                     << QByteArray();
        // Both values are trimmed before they are sent, in the body as well as in the header.
        QTest::newRow("token and cookie")
            << QStringLiteral(" T ") << QStringLiteral(" SID=abc ")
            << QByteArray(R"({"action":"logout","persist_token":"T"})") << QByteArray("SID=abc");
    }

    void signOutRequestShape()
    {
        QFETCH(QString, token);
        QFETCH(QString, cookie);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, cookieHeader);
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/session_api.php", FakeServer::Response::json(R"({"status":"ok"})"));
        // A null column becomes nullopt, while the blank token of the second row is passed as real
        // text. Both must lead to the same body.
        awaitTask(logoutPersistedSession(token.isNull() ? std::nullopt : std::optional<QString>(token), cookie));
        QCOMPARE(server.requests().size(), 1);
        const FakeServer::Request& request = server.requests().first();
        QCOMPARE(request.body, body);
        // header gives an empty value for a missing header, so its presence is checked separately
        // before the contents are compared.
        QCOMPARE(request.hasHeader("Cookie"), !cookieHeader.isEmpty());
        QCOMPARE(request.header("Cookie"), cookieHeader);
    }

    void signOutIgnoresAnUnreachableServer()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.close();
        // There is nothing to compare: the test passes if this returns, since an exception leaving
        // the task would fail it.
        awaitTask(logoutPersistedSession(QStringLiteral("T"), QStringLiteral("SID=abc")));
    }

    void signOutGivesUpOnASilentServerAfterFiveSeconds()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        FakeServer::Response silent = FakeServer::Response::json("{}");
        // The reply is held and never released, so only the client's own limit can end the wait.
        silent.held = true;
        server.on("POST", "/api/session_api.php", silent);
        // Takes away any limit recorded by an earlier test, so that the one compared below comes
        // from this sign-out.
        takeExpiredTimeLimit();
        QElapsedTimer clock;
        clock.start();
        awaitTask(logoutPersistedSession(std::nullopt, QStringLiteral("SID=abc")));
        QCOMPARE(takeExpiredTimeLimit(), kSignOutTimeLimit);
        // The recorded limit alone would not show that the client really waited. The clock does,
        // and since nothing shortens the limit in this test, it takes the full time to run.
        QVERIFY2(clock.elapsed() >= kSignOutTimeLimit.count(), qPrintable(QString::number(clock.elapsed())));
    }

    // Each request's own limit, against a server that never answers in time.
    void timeLimits_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("limitMs");
        // Picks the call in the switch of timeLimits. Restore and sign-out share one path, so the
        // path alone could not tell them apart.
        QTest::addColumn<int>("request");
        QTest::newRow("password sign-in") << "/api/login_api.php" << 8000 << 0;
        QTest::newRow("restore") << "/api/session_api.php" << 8000 << 1;
        QTest::newRow("QR sign-in") << "/api/qr_login_api.php" << 8000 << 2;
        // Sign-out has a shorter limit than the three sign-in requests, 5000 ms against 8000 ms.
        QTest::newRow("sign-out") << "/api/session_api.php" << 5000 << 3;
    }
    void timeLimits()
    {
        QFETCH(QString, path);
        QFETCH(int, limitMs);
        QFETCH(int, request);
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        ScopedTimeLimitCut::silence(server, "POST", path);
        // The server's count of what it received is read: cut no shorter than the request takes to leave.
        const int divisor = ScopedTimeLimitCut::scaledDivisor();
        // The cut is tied to one method and path and ends with the scope. The same divisor goes to
        // the check below, which must know by how much the limit was shortened.
        ScopedTimeLimitCut cut("POST", path, divisor);
        // Kept as a callable so that the check can start the request itself and time it from
        // there.
        const auto send = [&] {
            switch (request) {
            case 0:
                awaitTask(postPasswordLogin(QStringLiteral("E001"), QStringLiteral("pw"), true));
                break;
            case 1:
                awaitTask(restorePersistedLogin(QStringLiteral("T")));
                break;
            case 2:
                awaitTask(postQrLogin(kBadge));
                break;
            // Row 3, the sign-out, lands here. A row with a new number would do so as well unless
            // it is given a case of its own.
            default:
                awaitTask(logoutPersistedSession(QStringLiteral("T"), QStringLiteral("SID=1")));
            }
        };
        // A sign-out that runs out of time returns normally, as the silent server test shows, so
        // the check is told that this request is the sign-out.
        const bool signOut = request == 3;
        // The result is empty when the request ended at its limit; otherwise it describes the
        // wrong time, and QVERIFY2 prints it.
        const QString wrongTime =
            ScopedTimeLimitCut::checkTimesOutAt(std::chrono::milliseconds(limitMs), send, signOut, divisor);
        QVERIFY2(wrongTime.isEmpty(), qPrintable(wrongTime));
        // Sent once, never again after its time-out (the server may read it after the client gave up).
        QTRY_COMPARE(server.requests().size(), 1);
    }

    // Where the text form of a value is read, a number the 64 bits cannot hold keeps its digits,
    // and a number beyond double range elsewhere in the reply leaves it readable.
    void numbersBeyondRangeInTheReply()
    {
        // 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit integer can
        // hold, and the negative token lies far below the signed range. 1e400 and 1e999 exceed the
        // largest double, about 1.8e308.
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/login_api.php",
                  FakeServer::Response::json(
                      R"({"status":"ok","persist_token":18446744073709551616,"user":{"name":"Ana","score":1e400}})"));
        server.on("POST", "/api/session_api.php",
                  FakeServer::Response::json(R"({"status":"ok","persist_token":-99999999999999999999,"x":[1e999]})"));
        const PasswordLoginReply login =
            awaitTask(postPasswordLogin(QStringLiteral("E001"), QStringLiteral("pw"), true));
        QVERIFY(login.accepted);
        // Compared digit by digit: passing through a double would have given a rounded value in
        // exponent form, which the server would not know as its token.
        QCOMPARE(login.persistToken, QStringLiteral("18446744073709551616"));
        // The name sits in the same object as the score 1e400, so reading it shows that the
        // oversized number did not spoil its neighbours.
        QCOMPARE(jsonText(login.user, "name"), QStringLiteral("Ana"));
        const SessionRestoreResult restored = awaitTask(restorePersistedLogin(QStringLiteral("T")));
        QCOMPARE(restored.persistToken.value_or(QString()), QStringLiteral("-99999999999999999999"));
    }

    void qrSignInRefusesOtherCodesWithoutARequest_data()
    {
        QTest::addColumn<QString>("scanned");
        // The rows fail for different reasons: another prefix, one character too few after the
        // right prefix, and nothing left after trimming.
        QTest::newRow("machine label") << QStringLiteral("TOVRAMACHINE1:LATHE-01");
        QTest::newRow("42 characters") << QStringLiteral("TOVRAQR1:") + QString(42, QLatin1Char('a'));
        QTest::newRow("blank") << QStringLiteral("   ");
    }

    void qrSignInRefusesOtherCodesWithoutARequest()
    {
        QFETCH(QString, scanned);
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        QCOMPARE(refusalKey<QrLoginClientException>(postQrLogin(scanned)), QStringLiteral("invalid_qr_login"));
        // The code is judged before anything is sent, so the server must have seen no request. No
        // route is set up for the same reason.
        QVERIFY(server.requests().isEmpty());
    }

    void qrSignInPostsTheTrimmedBadge()
    {
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on(
            "POST", "/api/qr_login_api.php",
            replyWithCookie(R"({"status":"ok","persist_token":"ignored","user":{"name":"Ana"}})", "SID=qr; Path=/"));
        // Spaces in front and a line break behind are removed before the code is judged, so a scan
        // with such extras is accepted and the body holds the bare badge.
        const QrLoginResult result = awaitTask(postQrLogin(QStringLiteral("  ") + kBadge + QStringLiteral("\n")));
        const FakeServer::Request& request = server.requests().first();
        QCOMPARE(request.body, QByteArray(R"({"qr_token":")") + kBadge.toUtf8() + QByteArray(R"("})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Cookie"));
        // The cookie comes back without its attributes, ready to be sent with later requests.
        QCOMPARE(result.sessionCookie, QStringLiteral("SID=qr"));
        QCOMPARE(jsonText(result.user, "name"), QStringLiteral("Ana"));
    }

    void qrSignInFailureKeys_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::newRow("expired") << 401 << QByteArray(R"({"status":"error","message_key":"expired_qr_login"})")
                                 << QStringLiteral("expired_qr_login");
        // Without a usable key the answer is always qr_login_failed, whether the body is JSON
        // without a key, no JSON at all or an accepted reply with a malformed user.
        QTest::newRow("no key") << 403 << QByteArray(R"({"status":"error"})") << QStringLiteral("qr_login_failed");
        QTest::newRow("not JSON") << 502 << QByteArray("Bad Gateway") << QStringLiteral("qr_login_failed");
        // Status 200 and "ok" do not save this reply: user is an array, and a session cannot be
        // read from it.
        QTest::newRow("user not object") << 200 << QByteArray(R"({"status":"ok","user":[]})")
                                         << QStringLiteral("qr_login_failed");
    }

    void qrSignInFailureKeys()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl guard(server.baseUrl());
        server.on("POST", "/api/qr_login_api.php", FakeServer::Response::json(body, status));
        // The valid badge gets past the local check, so the key compared here comes from handling
        // the server's reply and not from invalid_qr_login.
        QCOMPARE(refusalKey<QrLoginClientException>(postQrLogin(kBadge)), key);
    }
};

TOVRA_TEST(SignInRequestsTest)
#include "sign_in_requests_test.moc"
