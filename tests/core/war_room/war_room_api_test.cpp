/*
 * Runs the war room API client against a local fake server and checks both directions of the
 * traffic. For requests it fixes the raw query, the cookie and the absence of other headers; for
 * replies it fixes which ones count as success, which become a WarRoomApiException with a message
 * key, and which surface as an HttpException. In the tests the server is created first, then
 * ScopedServerUrl takes its address, and the client is called after that. The last two tests cover
 * a server that never answers and one that is gone.
 */
#include "core/war_room/war_room_api.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

namespace {

const QString kPath = QStringLiteral("/api/war_room_api.php");
// Serves as the good reply in two ways: its values are read back in the first test, and its
// success flag is set against a 500 status in the table of replies.
const QByteArray kDashboard = R"({"success":true,"summary":{"production":2},"machines":[{"machine_code":"LATHE_01"}]})";

// What a call ended in: "ok", the client's key, or "http:" and the kind of transport failure.
QString outcomeOf(const WarRoomApi& api)
{
    // Folding the three endings into one string lets a table row state its expectation as plain
    // text. The dashboard itself is dropped, so its content has to be checked elsewhere.
    try {
        awaitTask(api.dashboard());
        return QStringLiteral("ok");
    } catch (const WarRoomApiException& error) {
        return error.messageKey;
    } catch (const HttpException& error) {
        return QStringLiteral("http:%1").arg(int(error.kind()));
    }
}

} // namespace

class WarRoomApiTest : public QObject {
    Q_OBJECT

private slots:
    void dashboardSendsActionAndLangWithTheCookieOnly()
    {
        // The server is declared before the URL scope, so at the end of the test the scope is
        // destroyed while the server still exists.
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kPath, FakeServer::Response::json(kDashboard));
        const WarRoomDashboard dashboard =
            awaitTask(WarRoomApi(QStringLiteral("PHPSESSID=abc"), QStringLiteral("vi")).dashboard());
        QCOMPARE(dashboard.summary.production, 2LL);
        QCOMPARE(dashboard.machines.size(), std::size_t(1));
        const FakeServer::Request request = server.requestsTo(kPath).value(0);
        QCOMPARE(server.requestsTo(kPath).size(), 1);
        QCOMPARE(request.method, QByteArray("GET"));
        // The raw query is compared, not the parsed one, so the order of action and lang is fixed
        // as well.
        QCOMPARE(request.rawQuery, QByteArray("action=dashboard&lang=vi"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
        QVERIFY(!request.hasHeader("Content-Type"));
        QVERIFY(!request.hasHeader("Accept"));
        QVERIFY(request.body.isEmpty());
    }

    void detailSendsTheCodeEncodedBeforeLang()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kPath, FakeServer::Response::json(R"({"success":true,"item":{"machine_name":"銑床 09"}})"));
        const WarRoomApi api(QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW"));
        QCOMPARE(awaitTask(api.detail(QStringLiteral("MILL_09"))).machineName, QStringLiteral("銑床 09"));
        QCOMPARE(server.requests().last().rawQuery, QByteArray("action=detail&machine_code=MILL_09&lang=zh-TW"));

        // A bare plus in a query is commonly decoded as a space, so it must travel as %2B. The
        // blank becomes %20, and the Chinese character its three UTF-8 bytes E4 B8 AD.
        awaitTask(api.detail(QStringLiteral("A+B 中")));
        const FakeServer::Request request = server.requests().last();
        QCOMPARE(request.rawQuery, QByteArray("action=detail&machine_code=A%2BB%20%E4%B8%AD&lang=zh-TW"));
        QCOMPARE(request.queryValue(QStringLiteral("machine_code")), QStringLiteral("A+B 中"));
    }

    // Two kinds of failure are kept apart: a body that parses as JSON but is no success ends in a
    // message key, while a body that does not parse ends in the transport kind BadBody.
    void repliesCountAsTheEndpointSays_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        const QString badBody = QStringLiteral("http:%1").arg(int(HttpException::Kind::BadBody));
        QTest::newRow("200 success") << 200 << kDashboard << "ok";
        // The status counts as well as the body: success true under a 500 is still a failure, and
        // with no key in the body the general one is used.
        QTest::newRow("500 success") << 500 << kDashboard << "war_room_load_failed";
        QTest::newRow("refusal with key")
            << 200 << QByteArray(R"({"success":false,"message_key":"war_room_no_permission"})")
            << "war_room_no_permission";
        // A key in the body wins over the status, so the caller learns login_required and not
        // merely that a 403 came.
        QTest::newRow("refusal with key and 403")
            << 403 << QByteArray(R"({"success":false,"message_key":"login_required"})") << "login_required";
        QTest::newRow("refusal without key") << 200 << QByteArray(R"({"success":false})") << "war_room_load_failed";
        // An empty key is treated like a missing one, so the user interface is not handed an empty
        // message key.
        QTest::newRow("empty key") << 200 << QByteArray(R"({"success":false,"message_key":""})")
                                   << "war_room_load_failed";
        // A key that is not text is turned into text, 7 into "7", and not replaced by the general
        // key.
        QTest::newRow("key as number") << 200 << QByteArray(R"({"success":false,"message_key":7})") << "7";
        // The flag must be the JSON value true; the text "true" does not count.
        QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true"})") << "war_room_load_failed";
        QTest::newRow("success missing") << 200 << QByteArray(R"({"machines":[]})") << "war_room_load_failed";
        // A list or a bare string is valid JSON, so it is not a BadBody, but it has no success
        // flag and falls to the general key.
        QTest::newRow("JSON list") << 200 << QByteArray("[1,2]") << "war_room_load_failed";
        QTest::newRow("JSON text") << 200 << QByteArray(R"("ok")") << "war_room_load_failed";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << badBody;
        QTest::newRow("empty body") << 200 << QByteArray() << badBody;
    }
    void repliesCountAsTheEndpointSays()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kPath, FakeServer::Response::json(body, status));
        QCOMPARE(outcomeOf(WarRoomApi(QStringLiteral("c=1"), QStringLiteral("zh-TW"))), outcome);
    }

    void aSilentServerTimesOutAtTwentySeconds()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut divisor("GET", kPath);
        ScopedTimeLimitCut::silence(server, "GET", kPath);
        const WarRoomApi api(QStringLiteral("c=1"), QStringLiteral("zh-TW"));
        // The check reports through its return value: an empty text means that the call ended at
        // kTimeLimit, anything else is shown as the reason for the failure. This test goes through
        // detail, while the other failure tests use dashboard.
        const QString failure = ScopedTimeLimitCut::checkTimesOutAt(
            WarRoomApi::kTimeLimit, [&api] { awaitTask(api.detail(QStringLiteral("MILL_01"))); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void aLostConnectionPassesThrough()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // Closing comes after the URL was taken, so the client calls an address where nothing
        // listens any more. The Connection failure must arrive as HttpException, not be turned
        // into a message key.
        server.close();
        QCOMPARE(outcomeOf(WarRoomApi(QStringLiteral("c=1"), QStringLiteral("zh-TW"))),
                 QStringLiteral("http:%1").arg(int(HttpException::Kind::Connection)));
    }
};

TOVRA_TEST(WarRoomApiTest)
#include "war_room_api_test.moc"
