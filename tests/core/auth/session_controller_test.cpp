#include "core/auth/login_persist_store.h"
#include "core/auth/session_controller.h"
#include "core/auth/session_controller_probe.h"
#include "core/auth/sign_in_test_support.h"
#include "core/l10n/app_text.h"
#include "core/net/requests_in_flight.h"
#include "support/api_paths.h"
#include "support/server_scene.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>
#include <QCoroTimer>

#include <memory>
#include <optional>

namespace {

const QString kLanguage = QStringLiteral("/api/language_api.php");
const QString kAccountKey = QStringLiteral("employee_account");
const QByteArray kUser = R"({"name":"陳志明","code":"A001","role":"admin","language":"vi"})";

// The server's texts, in the language asked for.
FakeServer::Response textsIn(const FakeServer::Request& request)
{
    const std::string language = Json::parse(request.body.toStdString()).value("language", "");
    const QByteArray account = language == "vi" ? "Tài khoản" : "伺服器帳號";
    return FakeServer::Response::json(R"({"status":"ok","translations":{"employee_account":")" + account + "\"}}");
}

// An accepted sign-in of the user; `extra` holds further members, each with a leading comma.
QByteArray acceptedBody(const QByteArray& user, const QByteArray& extra = {})
{
    return R"({"status":"ok")" + extra + R"(,"user":)" + user + "}";
}

QByteArray officeUserIn(const QString& language)
{
    return R"({"name":"A","code":"A1","role":"office","language":")" + language.toUtf8() + "\"}";
}

// An answer kept back until the test releases it.
FakeServer::Response held(FakeServer::Response response)
{
    response.held = true;
    return response;
}

// A QR sign-in page that a badge signs in on after a while.
QCoro::Task<std::optional<QrLoginResult>> badgeAfter(int delayMs, int& opened)
{
    ++opened;
    co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    QrLoginResult badge;
    badge.user = Json::parse(kUser.toStdString());
    badge.sessionCookie = QStringLiteral("SID=qr");
    co_return badge;
}

// A QR sign-in page the user leaves.
QCoro::Task<std::optional<QrLoginResult>> wentBack(int& opened)
{
    ++opened;
    co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    co_return std::nullopt;
}

} // namespace

// The sign-in state machine without a screen: which requests go, what the store keeps, and
// what a sign-out does to a sign-in that still runs.
class SessionControllerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ServerScene> _scene;
    std::unique_ptr<SessionController> _controller;

    SessionController& controller() { return *_controller; }

    bool _idle() const { return !_controller->isLoggingIn() && !_controller->isRestoringSession(); }

private slots:
    void init()
    {
        AppText::clear();
        ProductionOverdueMonitor::clearGate();
        _scene = std::make_unique<ServerScene>();
        _scene->server.on("POST", kLanguage, textsIn);
        _scene->server.on("POST", kSessionApiPath, FakeServer::Response::json(R"({"status":"ok"})"));
        _controller = std::make_unique<SessionController>(QStringList{kAccountKey});
    }

    void cleanup()
    {
        _controller.reset();
        _scene.reset();
        AppText::clear();
    }

    void doublePressSendsOneRequest()
    {
        _scene->server.on("POST", kLoginApiPath, held(replyWithCookie(acceptedBody(kUser), "SID=abc")));
        QSignalSpy signedIn(&controller(), &SessionController::signedIn);
        controller().login(QStringLiteral("A001"), QStringLiteral("pw"));
        QVERIFY(controller().isLoggingIn());
        controller().login(QStringLiteral("A001"), QStringLiteral("pw"));
        QTRY_COMPARE(_scene->server.heldCount(), 1);
        _scene->server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(controller().isSignedIn(), 5000);
        QCOMPARE(_scene->server.requestsTo(kLoginApiPath).size(), 1);
        QCOMPARE(signedIn.size(), 1);
        QVERIFY(_idle());
        QCOMPARE(controller().session()->cookie, QStringLiteral("SID=abc"));
        QCOMPARE(controller().session()->language, QStringLiteral("vi"));
        QVERIFY(controller().message().contains(QStringLiteral("陳志明")));
        QVERIFY(controller().message().endsWith(QStringLiteral("｜Session：OK")));

        // Signed in, a further press sends nothing.
        controller().login(QStringLiteral("A001"), QStringLiteral("pw"));
        QTest::qWait(100); // no request follows
        QCOMPARE(_scene->server.requestsTo(kLoginApiPath).size(), 1);
    }

    void restoreNeverStartsTwice()
    {
        _scene->store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        _scene->store.readDelayMs = 150;
        _scene->server.on("POST", kSessionApiPath, held(replyWithCookie(acceptedBody(kUser), "SID=r")));
        QSignalSpy signedIn(&controller(), &SessionController::signedIn);
        controller().tryRestorePersistedLogin();
        // Once while the store is read, once while the server is asked.
        controller().tryRestorePersistedLogin();
        QTRY_COMPARE(_scene->server.heldCount(), 1);
        QVERIFY(controller().isRestoringSession());
        controller().tryRestorePersistedLogin();
        // Nor does a password sign-in go while the restore runs.
        controller().login(QStringLiteral("A001"), QStringLiteral("pw"));
        _scene->server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(controller().isSignedIn(), 5000);
        // Nor over the signed-in user: no request follows.
        controller().tryRestorePersistedLogin();
        QTest::qWait(400);
        QCOMPARE(_scene->server.requestsTo(kSessionApiPath).size(), 1);
        QVERIFY(_scene->server.requestsTo(kLoginApiPath).isEmpty());
        QCOMPARE(signedIn.size(), 1);
        QCOMPARE(controller().session()->cookie, QStringLiteral("SID=r"));
    }

    void withoutATokenTheStoredAccountIsOffered()
    {
        _scene->store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral(" O001 "));
        QSignalSpy offered(&controller(), &SessionController::rememberedAccountFound);
        awaitTask(controller().tryRestorePersistedLogin());
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().first().toString(), QStringLiteral("O001"));
        QVERIFY(_scene->server.requestsTo(kSessionApiPath).isEmpty());
        QVERIFY(!controller().isSignedIn());
        QVERIFY(_idle());
    }

    void qrPageOpensOnceAndAWayBackSignsNobodyIn()
    {
        int opened = 0;
        controller().scanQrLogin([&opened] { return wentBack(opened); });
        controller().scanQrLogin([&opened] { return wentBack(opened); });
        QCOMPARE(opened, 1);
        // No password sign-in or restore under the open page either.
        controller().tryRestorePersistedLogin();
        QTest::qWait(200); // nothing is sent
        QVERIFY(!controller().isSignedIn());
        QVERIFY(_scene->server.requests().isEmpty());

        _scene->store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        controller().setRememberLogin(true);
        awaitTask(controller().scanQrLogin([&opened] { return badgeAfter(0, opened); }));
        QCOMPARE(opened, 2);
        QVERIFY(controller().isSignedIn());
        QCOMPARE(controller().session()->cookie, QStringLiteral("SID=qr"));
        QVERIFY(_scene->store.entries.isEmpty());
        QVERIFY(!controller().rememberLogin());
    }

    // A sign-out that comes while a sign-in runs wins: the sign-in opens no session and
    // leaves no remembered login behind.
    void signOutOvertakesASignInThatRuns_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("password") << "password";
        QTest::newRow("restore") << "restore";
        QTest::newRow("badge") << "badge";
    }

    void signOutOvertakesASignInThatRuns()
    {
        QFETCH(QString, way);
        const QByteArray accepted = acceptedBody(kUser, R"(,"persist_token":"T9")");
        _scene->server.on("POST", kLoginApiPath, held(replyWithCookie(accepted, "SID=abc")));
        _scene->server.on("POST", kSessionApiPath, [accepted](const FakeServer::Request& request) {
            if (request.body.contains("restore")) {
                return held(replyWithCookie(accepted, "SID=abc"));
            }
            return FakeServer::Response::json(R"({"status":"ok"})");
        });
        QSignalSpy signedIn(&controller(), &SessionController::signedIn);
        int opened = 0;
        std::optional<QCoro::Task<void>> overtakenScan;
        if (way == QLatin1String("password")) {
            controller().setRememberLogin(true);
            controller().login(QStringLiteral("A001"), QStringLiteral("pw"));
            QTRY_COMPARE(_scene->server.heldCount(), 1);
        } else if (way == QLatin1String("restore")) {
            _scene->store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
            controller().tryRestorePersistedLogin();
            QTRY_COMPARE(_scene->server.heldCount(), 1);
        } else {
            overtakenScan.emplace(controller().scanQrLogin([&opened] { return badgeAfter(400, opened); }));
        }

        awaitTask(controller().logout());
        QVERIFY(!controller().isSignedIn());
        // The sign-in's answer comes after the sign-out.
        _scene->server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(_idle(), 5000);
        QTRY_COMPARE(requestsInFlight(), 0);
        // The badge read before the sign-out is in, however late a stalled process takes it.
        if (overtakenScan) {
            awaitTask(std::move(*overtakenScan));
        }
        QTest::qWait(200); // and nothing comes of either

        QVERIFY(!controller().isSignedIn());
        QCOMPARE(signedIn.size(), 0);
        QVERIFY(_scene->store.entries.isEmpty());
        QCOMPARE(controller().overdueMonitor(), nullptr);
        QCOMPARE(ProductionOverdueMonitor::gateInfo().notStartedReason, QStringLiteral("logged_out"));
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("zh-TW"));
        // The way is free again.
        if (way == QLatin1String("badge")) {
            awaitTask(controller().scanQrLogin([&opened] { return badgeAfter(0, opened); }));
            QCOMPARE(opened, 2);
            QVERIFY(controller().isSignedIn());
        }
    }

    // The window may close while the server is slow: the remembered login is gone before the
    // sign-out request goes, and the request still carries the token it had.
    void signOutForgetsTheLoginBeforeTheServerAnswers()
    {
        _scene->server.on("POST", kSessionApiPath, held(FakeServer::Response::json(R"({"status":"ok"})")));
        Session signedIn = Session::fromSignIn(Json::parse(kUser.toStdString()), QStringLiteral("SID=abc"));
        SessionControllerProbe::enterSession(controller(), signedIn);
        _scene->store.entries.insert(LoginPersistStore::kTokenKey, QStringLiteral("T"));
        _scene->store.entries.insert(LoginPersistStore::kAccountKey, QStringLiteral("A001"));

        controller().logout();
        QTRY_COMPARE(_scene->server.heldCount(), 1);
        QVERIFY(_scene->store.entries.isEmpty());
        const FakeServer::Request request = _scene->server.requestsTo(kSessionApiPath).first();
        QCOMPARE(request.body, QByteArray(R"({"action":"logout","persist_token":"T"})"));
        QCOMPARE(request.header("Cookie"), QByteArray("SID=abc"));
        // The window closes while the server still thinks.
        _controller.reset();
        _scene->server.releaseHeld();
        QTRY_COMPARE(requestsInFlight(), 0);
        QVERIFY(_scene->store.entries.isEmpty());
    }

    void signOutEmptiesTheTextCache_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("user in zh-TW") << "zh-TW";
        QTest::newRow("user in vi") << "vi";
    }

    void signOutEmptiesTheTextCache()
    {
        QFETCH(QString, language);
        _scene->server.on("POST", kLoginApiPath, replyWithCookie(acceptedBody(officeUserIn(language)), "SID=abc"));
        awaitTask(controller().login(QStringLiteral("A1"), QStringLiteral("pw")));
        QVERIFY(controller().isSignedIn());
        QCOMPARE(appText(kAccountKey),
                 language == QLatin1String("vi") ? QStringLiteral("Tài khoản") : QStringLiteral("伺服器帳號"));
        awaitTask(controller().logout());
        QCOMPARE(AppText::currentLanguage(), QStringLiteral("zh-TW"));
        // Only the built-in text is left.
        QCOMPARE(appText(kAccountKey), QStringLiteral("員工帳號"));
    }
};

TOVRA_TEST(SessionControllerTest)
#include "session_controller_test.moc"
