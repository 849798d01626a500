/*
 * Checks how a health reply becomes a ServerHealth value, first by handing built replies straight
 * to classifyHealthReply, then by running checkServerHealth against a local FakeServer. The table
 * needs no network and covers pairs of status code and body. The later tests aim the server URL at
 * the fake through ScopedServerUrl and choose whether it answers, drops the connection, stays
 * silent or stops listening. The fake is declared before the URL scope, so the scope ends while
 * the server object still exists.
 */
#include "core/net/http_client.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "ui/main/server_health.h"

#include <QTest>
#include <QCoroTask>

// QTest carries the columns of a data table as meta types, so addColumn and QFETCH need the enum
// declared.
Q_DECLARE_METATYPE(ServerHealth)

class ServerHealthTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheReply_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ServerHealth>("health");
        QTest::newRow("ok") << 200 << QByteArray(R"({"status":"ok","time":"x"})") << ServerHealth::Connected;
        QTest::newRow("down") << 200 << QByteArray(R"({"status":"down"})") << ServerHealth::ApiError;
        QTest::newRow("status not text") << 200 << QByteArray(R"({"status":1})") << ServerHealth::ApiError;
        QTest::newRow("no status") << 200 << QByteArray("{}") << ServerHealth::ApiError;
        // The status code outranks the body: a 500 is an ApiError even when its JSON says ok.
        QTest::newRow("500 saying ok") << 500 << QByteArray(R"({"status":"ok"})") << ServerHealth::ApiError;
        QTest::newRow("404 page") << 404 << QByteArray("<html>not found</html>") << ServerHealth::ApiError;
        // Under a 200, a body that is not a JSON object counts as ConnectionFailed, whereas HTML
        // under a 404 is an ApiError.
        QTest::newRow("200 page") << 200 << QByteArray("<html>proxy</html>") << ServerHealth::ConnectionFailed;
        QTest::newRow("200 array") << 200 << QByteArray(R"([{"status":"ok"}])") << ServerHealth::ConnectionFailed;
        // The byte 0xff never occurs in UTF-8. This is an ordinary literal because a raw one would
        // keep the backslash and letters instead of making the byte.
        QTest::newRow("200 bad UTF-8") << 200 << QByteArray("{\"status\":\"o\xff\"}") << ServerHealth::ConnectionFailed;
    }

    void readsTheReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(ServerHealth, health);
        HttpReply reply;
        reply.status = status;
        reply.body = body;
        QCOMPARE(classifyHealthReply(reply), health);
    }

    void asksWithoutHeadersAndSurvivesADroppedConnection()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response dropped;
        dropped.drop = true;
        server.onSequence("GET", QStringLiteral("/api/health.php"),
                          {FakeServer::Response::json(R"({"status":"ok"})"), dropped});
        QCOMPARE(awaitTask(checkServerHealth()), ServerHealth::Connected);
        QCOMPARE(awaitTask(checkServerHealth()), ServerHealth::ConnectionFailed);

        // Qt sends a GET once more when the connection closes before any answer.
        const auto requests = server.requestsTo(QStringLiteral("/api/health.php"));
        // Two checks mean at least two requests. A resend can add to them, so the exact count is
        // left open.
        QVERIFY(requests.size() >= 2);
        for (const auto& request : requests) {
            QCOMPARE(request.method, QByteArray("GET"));
            QVERIFY(request.rawQuery.isEmpty());
            QVERIFY(!request.hasHeader("Cookie"));
            QVERIFY(!request.hasHeader("Content-Type"));
        }
    }

    void givesUpAfterEightSeconds()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut::silence(server, "GET", QStringLiteral("/api/health.php"));
        ScopedTimeLimitCut divisor("GET", QStringLiteral("/api/health.php"));
        // Starts as the opposite of the expected value, so the comparison fails if the lambda
        // never assigns a result.
        ServerHealth health = ServerHealth::Connected;
        const QString wrongTime = ScopedTimeLimitCut::checkTimesOutAt(
            std::chrono::milliseconds(8000), [&] { health = awaitTask(checkServerHealth()); }, true);
        QCOMPARE(health, ServerHealth::ConnectionFailed);
        QVERIFY2(wrongTime.isEmpty(), qPrintable(wrongTime));
    }

    void noListenerIsAConnectionFailure()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The URL is taken before closing, so the check goes to an address where this server no
        // longer listens.
        server.close();
        QCOMPARE(awaitTask(checkServerHealth()), ServerHealth::ConnectionFailed);
    }
};

TOVRA_TEST(ServerHealthTest)

#include "server_health_test.moc"
