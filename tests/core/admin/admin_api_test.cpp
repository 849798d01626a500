/*
 * Runs AdminApi against a fake server and checks both directions: the exact request that goes out
 * and the message key that each reply leads to. Each test sets up a ServerScene, normally
 * registers a reply for kAdminApiPath, and then awaits the call. A failed call throws
 * AdminApiException, which adminOutcomeOf turns into plain text, so success and failure can share
 * one table column. The last tests cover the recorded time of the last answer, the time limit and
 * a closed server.
 */
#include "core/admin/admin_api.h"
#include "core/net/api_debug.h"
#include "core/net/expired_time_limit.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace {

// "ok" or the key the call failed with.
QString adminOutcomeOf(const std::function<void()>& run)
{
    // Only AdminApiException becomes an outcome; any other exception passes through and cannot be
    // mistaken for a message key.
    try {
        run();
        return QStringLiteral("ok");
    } catch (const AdminApiException& failure) {
        return failure.messageKey;
    }
}

} // namespace

class AdminApiTest : public QObject {
    Q_OBJECT
private slots:
    void getCarriesActionAndLanguageWithOnlyTheCookie()
    {
        ServerScene scene;
        scene.server.on("GET", kAdminApiPath, FakeServer::Response::json(R"({"success":true,"items":[]})"));
        const AdminApi api(QStringLiteral("PHPSESSID=abc"), QStringLiteral("id"));
        awaitTask(api.get(QStringLiteral("machines")));
        const auto requests = scene.server.requestsTo(kAdminApiPath);
        QCOMPARE(requests.size(), 1);
        // The whole raw query is compared, so an added parameter or a changed order fails as well.
        QCOMPARE(requests.first().rawQuery, QByteArray("action=machines&lang=id"));
        QCOMPARE(requests.first().header("Cookie"), QByteArray("PHPSESSID=abc"));
        // A GET has no body here, so it must not announce a content type.
        QVERIFY(!requests.first().hasHeader("Content-Type"));
    }

    void postPutsActionAndLanguageFirst()
    {
        ServerScene scene;
        scene.server.on("POST", kAdminApiPath, FakeServer::Response::json(R"({"success":true})"));
        const AdminApi api(QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW"));
        awaitTask(api.post(QStringLiteral("delete_machine"), Json{{"machine_code", "LATHE_01"}}));
        const auto requests = scene.server.requestsTo(kAdminApiPath);
        QCOMPARE(requests.size(), 1);
        // Compares bytes rather than parsed JSON, because the order of the keys is what this test
        // is about: action and lang come before the caller's own fields.
        QCOMPARE(requests.first().body,
                 QByteArray(R"({"action":"delete_machine","lang":"zh-TW","machine_code":"LATHE_01"})"));
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(requests.first().header("Cookie"), QByteArray("PHPSESSID=abc"));
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("success") << 200 << QByteArray(R"({"success":true})") << "ok";
        // One body under several statuses shows which side wins: 401, 403, 404, 502 and 504
        // override the server's key, while 200 and 500 let it through.
        const QByteArray keyed = R"({"success":false,"message_key":"admin_machine_code_exists"})";
        QTest::newRow("401 keyed") << 401 << keyed << "health_unauthorized";
        QTest::newRow("403 keyed") << 403 << keyed << "health_forbidden";
        QTest::newRow("404 keyed") << 404 << keyed << "health_not_found";
        QTest::newRow("502 keyed") << 502 << keyed << "health_nas_api_failed";
        QTest::newRow("504 keyed") << 504 << keyed << "health_nas_api_failed";
        QTest::newRow("200 keyed") << 200 << keyed << "admin_machine_code_exists";
        QTest::newRow("500 keyed") << 500 << keyed << "admin_machine_code_exists";
        // With no key to hand on, the status decides: 200 reads as a missing permission, 500 as a
        // server error.
        QTest::newRow("200 refused") << 200 << QByteArray(R"({"success":false})") << "admin_no_permission";
        QTest::newRow("500 refused") << 500 << QByteArray(R"({"success":false})") << "health_server_error";
        // An empty key is still a string and is passed on as it is, so the outcome is empty. A
        // null key, in the next row, counts as no key.
        QTest::newRow("empty key passes") << 409 << QByteArray(R"({"message_key":""})") << "";
        QTest::newRow("null key") << 200 << QByteArray(R"({"message_key":null})") << "admin_no_permission";
        // Success takes the boolean true together with status 200: the number 1 fails here, and so
        // does a true under 201 in the next row.
        QTest::newRow("success 1") << 200 << QByteArray(R"({"success":1})") << "admin_no_permission";
        QTest::newRow("201 with success") << 201 << QByteArray(R"({"success":true})") << "admin_no_permission";
        // A body of blanks counts as empty. Under 200 that is a failed NAS API, under 503 a server
        // error.
        QTest::newRow("200 empty") << 200 << QByteArray("  ") << "health_nas_api_failed";
        QTest::newRow("503 empty") << 503 << QByteArray() << "health_server_error";
        QTest::newRow("list") << 200 << QByteArray("[1]") << "health_server_error";
        QTest::newRow("html") << 200 << QByteArray("<html>x</html>") << "health_gateway_failed";
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ServerScene scene;
        // Registered with an empty method so that the GET and the POST below meet the same reply;
        // both must end in the same outcome.
        scene.server.on("", kAdminApiPath, FakeServer::Response::json(body, status));
        const AdminApi api(QStringLiteral("c=1"), QStringLiteral("vi"));
        QCOMPARE(adminOutcomeOf([&] { awaitTask(api.get(QStringLiteral("health"))); }), outcome);
        QCOMPARE(adminOutcomeOf([&] { awaitTask(api.post(QStringLiteral("add_machine"), Json::object())); }), outcome);
    }

    void anyReplyIsTimedButATimeOutIsNot()
    {
        ServerScene scene;
        const AdminApi api(QStringLiteral("c=1"), QStringLiteral("zh-TW"));
        // The reply is a refusal on purpose: the recorded time has to move for any answer of the
        // server, not just for a success.
        scene.server.on("GET", kAdminApiPath, FakeServer::Response::json(R"({"success":false})"));
        const auto before = lastApiSuccessAt();
        QCOMPARE(adminOutcomeOf([&] { awaitTask(api.get(QStringLiteral("machines"))); }),
                 QStringLiteral("admin_no_permission"));
        const auto after = lastApiSuccessAt();
        QVERIFY(after);
        // There may be no earlier time when this is the first answered call, so the two are
        // compared only if one was recorded.
        QVERIFY(!before || before->toText() != after->toText());

        // Shortens the limit for this path while the object lives, so the test waits only a
        // fraction of AdminApi::kLimit for the silent server.
        ScopedTimeLimitCut divisor("GET", kAdminApiPath);
        ScopedTimeLimitCut::silence(scene.server, "GET", kAdminApiPath);
        // Discards a limit that may be left from an earlier call, so that the value taken below
        // belongs to this one.
        takeExpiredTimeLimit();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(adminOutcomeOf([&] { awaitTask(api.get(QStringLiteral("machines"))); }),
                 QStringLiteral("health_timeout"));
        QCOMPARE(takeExpiredTimeLimit(), AdminApi::kLimit / ScopedTimeLimitCut::kDivisor);
        // The timeout must not be reported before the shortened limit has passed.
        QVERIFY(clock.elapsed() >= AdminApi::kLimit.count() / ScopedTimeLimitCut::kDivisor);
        // No answer came, so the time still is that of the refusal above.
        QCOMPARE(lastApiSuccessAt()->toText(), after->toText());
    }

    void aClosedServerIsAGatewayFailure()
    {
        ServerScene scene;
        scene.server.close();
        const AdminApi api(QStringLiteral("c=1"), QStringLiteral("zh-TW"));
        QCOMPARE(adminOutcomeOf([&] { awaitTask(api.post(QStringLiteral("delete_machine"), Json::object())); }),
                 QStringLiteral("health_gateway_failed"));
    }
};

TOVRA_TEST(AdminApiTest)
#include "admin_api_test.moc"
