/*
 * Drives the client's password, badge and remembered-login calls over real HTTP against a server
 * running in the same process. The server starts once on a free port, and a scoped override then
 * points the client at it. Cases check both ends: what the client returns or stores, and what the
 * server's shared state holds afterwards. That state is also used while requests are answered, so
 * a case reads it under its mutex and does not hold the lock while awaiting a reply.
 */
#include "core/auth/login_persist_store.h"
#include "core/auth/sign_in_flow.h"
#include "core/auth/sign_in_requests.h"
#include "core/auth/sign_in_test_support.h"
#include "core/l10n/app_text.h"
#include "dev_server.h"
#include "routes.h"
#include "support/fake_secure_store.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <httplib.h>

#include <QTest>
#include <QCoroTask>

namespace {

QUrl baseUrl(int port)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

// Looks the badge up in the server's own employee list instead of asking over HTTP. The token is
// copied out and the lock released on return, so the caller can send a request straight away. An
// unknown code gives an empty string, which the prefix check in badgeSignsIn then rejects.
std::string badgeOf(devserver::DevServer& server, const std::string& code)
{
    std::lock_guard lock(server.state().mutex);
    for (const auto& employee : server.state().employees) {
        if (employee.code == code) {
            return employee.qrToken;
        }
    }
    return {};
}

} // namespace

// The client's sign-in functions against the stand-in server, in-process. One server for all
// cases: stopping one waits for the client's kept-alive connections.
class AuthRoutesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<devserver::DevServer> _server;
    // Declared after the server so that it is also destroyed first if cleanupTestCase does not get
    // to run.
    std::unique_ptr<ScopedServerUrl> _url;

private slots:
    void initTestCase()
    {
        _server = std::make_unique<devserver::DevServer>();
        // Port 0 asks for any free port, so parallel runs do not collide. The port really bound is
        // returned and must go into the client's URL.
        const int port = _server->start(0);
        // If this fails, Qt Test skips the test functions, so none of them runs against a missing
        // server.
        QVERIFY(port > 0);
        _url = std::make_unique<ScopedServerUrl>(baseUrl(port));
    }

    void cleanupTestCase()
    {
        // The URL override goes first, so the client is never left pointing at a server that has
        // stopped.
        _url.reset();
        _server.reset();
    }

    // Qt Test calls this before each test function and again before each data row, so no case
    // depends on texts left by an earlier one.
    void init() { AppText::clear(); }

    void everyRoleSignsInWithItsDemoPassword_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("role");
        QTest::newRow("admin") << "A001"
                               << "admin123"
                               << "admin";
        QTest::newRow("office") << "O001"
                                << "office123"
                                << "office";
        QTest::newRow("technician") << "T001"
                                    << "tech123"
                                    << "technician";
        QTest::newRow("worker") << "W001"
                                << "worker123"
                                << "worker";
    }

    void everyRoleSignsInWithItsDemoPassword()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, role);
        FakeSecureStore::install();
        const PasswordSignInOutcome outcome = awaitTask(signInWithPassword(code, password, false));
        // Leaves the function on failure with the refusal text as the message, so the dereferences
        // below are reached only with a session present.
        QVERIFY2(outcome.session, qPrintable(outcome.message));
        QCOMPARE(outcome.session->employeeCode, code);
        QCOMPARE(outcome.session->role, role);
        QVERIFY(!outcome.session->name.isEmpty());
        QVERIFY(outcome.session->cookie.startsWith(QStringLiteral("PHPSESSID=")));
    }

    void wrongPasswordAndInactiveAccountAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("key");
        QTest::newRow("wrong password") << "A001"
                                        << "admin124"
                                        << "login_failed";
        // The leading space makes this a different password: it must not be trimmed away. Account
        // codes are treated the other way, as the remembered-login case shows with " T001 ".
        QTest::newRow("padded password") << "A001"
                                         << " admin123"
                                         << "login_failed";
        QTest::newRow("unknown") << "Z999"
                                 << "x"
                                 << "login_failed";
        // An inactive account is told so by its own key, while an unknown code and a wrong
        // password share login_failed and cannot be told apart.
        QTest::newRow("inactive") << "W002"
                                  << "worker123"
                                  << "account_inactive_login";
    }

    void wrongPasswordAndInactiveAccountAreRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, key);
        const PasswordLoginReply reply = awaitTask(postPasswordLogin(code, password, false));
        QVERIFY(!reply.accepted);
        QCOMPARE(reply.refusalText, appText(key));
    }

    void rememberedLoginRestoresOnceAndSignOutEndsIt()
    {
        devserver::DevServer& server = *_server;
        FakeSecureStore& store = FakeSecureStore::install();
        // The spaces around the code are deliberate: the sign-in must still succeed, and the
        // account stored below must be the trimmed "T001".
        const PasswordSignInOutcome first =
            awaitTask(signInWithPassword(QStringLiteral(" T001 "), QStringLiteral("tech123"), true));
        QVERIFY(first.session);
        const QString token = store.entries.value(LoginPersistStore::kTokenKey);
        QCOMPARE(token.size(), 43);
        QCOMPARE(store.entries.value(LoginPersistStore::kAccountKey), QStringLiteral("T001"));

        const RestoreOutcome restored = awaitTask(restoreRememberedLogin(token));
        QVERIFY(restored.session);
        QCOMPARE(restored.session->language, QStringLiteral("id"));
        const QString renewed = store.entries.value(LoginPersistStore::kTokenKey);
        // Restoring swaps the token for a new one, so each token works for a single restore. The
        // next step sends the old one again to prove it.
        QVERIFY(!renewed.isEmpty() && renewed != token);

        // The used token is spent.
        const RestoreOutcome replayed = awaitTask(restoreRememberedLogin(token));
        QVERIFY(!replayed.session);
        QCOMPARE(replayed.failureKey, QStringLiteral("session_expired_login"));

        // The sign-out below is given only the cookie, so the renewed token is put back in the
        // store, whatever the refused replay left there.
        store.entries.insert(LoginPersistStore::kTokenKey, renewed);
        const QString cookie = restored.session->cookie;
        {
            // The block ends the lock before the sign-out request, so the in-process server can
            // take the same mutex while it answers. Finding the token once here gives the later
            // count of zero its meaning.
            std::lock_guard lock(server.state().mutex);
            QCOMPARE(server.state().persistTokens.count(renewed.toStdString()), size_t(1));
        }
        awaitTask(endRememberedSession(cookie));
        std::lock_guard lock(server.state().mutex);
        QCOMPARE(server.state().persistTokens.count(renewed.toStdString()), size_t(0));
        // Sessions are keyed by the bare id, so "PHPSESSID=abc" is looked up as "abc". Sign-out
        // must remove the session as well as the token.
        QCOMPARE(server.state().sessions.count(cookie.section(QLatin1Char('='), 1).toStdString()), size_t(0));
    }

    void badgeSignsIn()
    {
        devserver::DevServer& server = *_server;
        const QString badge = QString::fromStdString(badgeOf(server, "W001"));
        QVERIFY(badge.startsWith(QStringLiteral("TOVRAQR1:")));
        // The prefix has 9 characters and 43 follow it, 52 in total. The unknown badge in the next
        // case has the same shape, so it is refused for its content and not for its length.
        QCOMPARE(badge.size(), 52);
        const QrLoginResult result = awaitTask(postQrLogin(badge));
        QCOMPARE(jsonText(result.user, "code"), QStringLiteral("W001"));
        QVERIFY(result.sessionCookie.startsWith(QStringLiteral("PHPSESSID=")));
    }

    void unknownBadgeIsRefused()
    {
        QCOMPARE(refusalKey<QrLoginClientException>(
                     postQrLogin(QStringLiteral("TOVRAQR1:") + QString(43, QLatin1Char('x')))),
                 QStringLiteral("invalid_qr_login"));
    }

    void sessionCookieIdentifiesTheEmployee()
    {
        devserver::DevServer& server = *_server;
        const PasswordLoginReply reply =
            awaitTask(postPasswordLogin(QStringLiteral("O001"), QStringLiteral("office123"), false));
        QVERIFY(reply.setCookie);
        // Builds a minimal reply around the received header so that the client's own parser picks
        // out the cookie. If it finds none, the string is empty and the employee lookup below
        // fails the case.
        const QString cookie =
            extractSessionCookie(HttpReply{200, {{"set-cookie", reply.setCookie->toUtf8()}}, {}}).value_or(QString());
        httplib::Request request;
        // Another cookie comes first, so the server has to find the session by name and cannot
        // rely on its position in the header.
        request.set_header("Cookie", "theme=dark; " + cookie.toStdString());
        // Held to the end of the function, because the lookup returns a pointer and the employee's
        // fields are read through it afterwards.
        std::lock_guard lock(server.state().mutex);
        const devserver::DevEmployee* employee = devserver::sessionEmployee(server.state(), request);
        QVERIFY(employee);
        QCOMPARE(employee->code, std::string("O001"));
    }
};

TOVRA_TEST(AuthRoutesTest)
#include "auth_routes_test.moc"
