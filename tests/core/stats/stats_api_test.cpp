/*
 * Runs the statistics client against a scripted local server and checks the request it sends, the
 * error key each bad reply gives, the time limit and the record of the last successful contact.
 * Each test starts a server, takes its URL, registers a reply for the path and only then awaits a
 * call. The last table needs no server: it maps section kinds to actions and titles. The
 * last-success time and the clock are shared outside the client, so the test that reads them fixes
 * the clock itself.
 */
#include "core/base/clock.h"
#include "core/net/api_debug.h"
#include "core/stats/stats_api.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kPath = QStringLiteral("/api/stats_api.php");

// The key of the StatsApiException a reply gives; "" when the call succeeds.
QString keyOf(const StatsApi& api)
{
    // Only the client's own exception is turned into a key; a connection error such as
    // HttpException passes through to the caller.
    try {
        awaitTask(api.get(QStringLiteral("summary"), {{QStringLiteral("period"), QStringLiteral("today")}}));
    } catch (const StatsApiException& error) {
        return error.messageKey;
    }
    return {};
}

} // namespace

// The statistics client against the scripted server.
class StatsApiTest : public QObject {
    Q_OBJECT
private slots:
    void drawingReadSendsItsQueryInOrder()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kPath, FakeServer::Response::json(R"({"success":true,"items":[{"drawing_no":"D-1"}]})"));
        const StatsApi api(QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW"));
        const StatsReply reply = awaitTask(api.get(QStringLiteral("drawing_history"),
                                                   {{QStringLiteral("period"), QStringLiteral("today")},
                                                    {QStringLiteral("q"), QString()},
                                                    {QStringLiteral("page"), QStringLiteral("1")}}));
        QCOMPARE(jsonText((*reply)["items"][0], "drawing_no"), QStringLiteral("D-1"));
        const FakeServer::Request& request = server.requests().at(0);
        QCOMPARE(request.method, QByteArray("GET"));
        // The action and language come first, then the caller's pairs in the order given. The
        // empty search text is still sent, as "q=".
        QCOMPARE(request.rawQuery, QByteArray("action=drawing_history&lang=zh-TW&period=today&q=&page=1"));
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
        QVERIFY(!request.hasHeader("Content-Type"));
        QVERIFY(!request.hasHeader("Accept"));
    }

    void searchTextArrivesIntact()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kPath, FakeServer::Response::json(R"({"success":true})"));
        const StatsApi api(QStringLiteral("S=1"), QStringLiteral("vi"));
        // Each special character would do harm if sent raw: & and = would split the value, # would
        // start a fragment, and + may be read as a blank.
        const QString search = QStringLiteral("A+B&x=1#y 中");
        awaitTask(api.get(QStringLiteral("drawing_history"), {{QStringLiteral("q"), search}}));
        const FakeServer::Request& request = server.requests().at(0);
        QCOMPARE(request.query,
                 (QList<QPair<QString, QString>>{{"action", "drawing_history"}, {"lang", "vi"}, {"q", search}}));
        // This checks the raw bytes, since the decoded query alone would not show how the plus
        // sign and the blank were encoded.
        QVERIFY(!request.rawQuery.contains('+'));
        QVERIFY(!request.rawQuery.contains('#'));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        // The status wins over the body: success in the JSON does not rescue a 401.
        QTest::newRow("401") << 401 << QByteArray(R"({"success":true})") << "login_required";
        // A 403 has a fixed key and ignores the one in its body, whereas the 500 with a key
        // further down uses the body's.
        QTest::newRow("403 with a key of its own")
            << 403 << QByteArray(R"({"message_key":"mine"})") << "stats_no_permission";
        QTest::newRow("404") << 404 << QByteArray("<html>") << "stats_lib_missing";
        QTest::newRow("200, success false, no key")
            << 200 << QByteArray(R"({"success":false})") << "stats_server_error";
        QTest::newRow("500, empty body") << 500 << QByteArray() << "stats_server_error";
        QTest::newRow("200, blank body") << 200 << QByteArray(" \n ") << "stats_server_error";
        QTest::newRow("a JSON list") << 200 << QByteArray("[1,2]") << "stats_server_error";
        QTest::newRow("malformed JSON") << 200 << QByteArray("{\"success\":tru") << "stats_server_error";
        // A numeric key is turned into its text rather than dropped for the general error.
        QTest::newRow("numeric key") << 200 << QByteArray(R"({"success":false,"message_key":42})") << "42";
        // Success in the body does not make a 500 succeed, but the message_key is still taken from
        // it.
        QTest::newRow("500 with success and a key")
            << 500 << QByteArray(R"({"success":true,"message_key":"k"})") << "k";
        // Success has to be the JSON value true; the text "true" is a failure.
        QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true"})") << "stats_server_error";
        // The empty key is what keyOf returns when nothing was thrown.
        QTest::newRow("success") << 200 << QByteArray(R"({"success":true})") << "";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kPath, FakeServer::Response::json(body, status));
        QCOMPARE(keyOf(StatsApi(QStringLiteral("S=1"), QStringLiteral("zh-TW"))), key);
        QCOMPARE(server.requests().size(), 1); // never retried
    }

    void silencePastTheLimitIsATimeout()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response late = FakeServer::Response::json(R"({"success":true})");
        // The reply is held back, so the client's own limit has to end the wait.
        late.held = true;
        server.on("GET", kPath, late);
        // The third argument shortens the limit to 150 ms so that the test does not sit through
        // the default, which is checked separately below.
        QCOMPARE(keyOf(StatsApi(QStringLiteral("S=1"), QStringLiteral("zh-TW"), 150ms)),
                 QStringLiteral("stats_timeout"));
        QCOMPARE(StatsApi::kTimeLimit, 45000ms);
    }

    void refusedConnectionPassesThrough()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The URL is taken while the server still listens, and closing it afterwards leaves an
        // address where nothing answers.
        server.close();
        const StatsApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(api.get(QStringLiteral("ng"), {})));
    }

    void onlySuccessfulRepliesStampTheTime()
    {
        using namespace std::chrono;
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        const StatsApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        // Reads the stamp anew at each call. Seconds since the epoch do not depend on the time
        // zone, so they compare directly with the fixed clock's number.
        const auto stampedAt = [] { return lastApiSuccessAt()->taipei.toSecsSinceEpoch(); };
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(seconds(1765000000))));
        // The HTTP status decides the stamp, not the success flag: this 201 fails for the caller
        // and yet records the time.
        server.on("GET", kPath, FakeServer::Response::json(R"({"success":false})", 201));
        QCOMPARE(keyOf(api), QStringLiteral("stats_server_error"));
        QCOMPARE(stampedAt(), 1765000000);
        // The clock moves on by 100 seconds, so a stamp wrongly made by the 401 would show as
        // 1765000100.
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(seconds(1765000100))));
        server.on("GET", kPath, FakeServer::Response::json(R"({"success":true})", 401));
        QCOMPARE(keyOf(api), QStringLiteral("login_required"));
        QCOMPARE(stampedAt(), 1765000000);
        Clock::install(nullptr);
    }

    void largeReplyIsReadWhole()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // Built from a JSON value: moc misreads the brackets of such a body in a raw string.
        Json json = {{"success", true}, {"items", Json::array()}};
        // Each item takes roughly 35 bytes as JSON, which makes a body of about 400 KB.
        const int count = 12000;
        for (int i = 0; i < count; ++i) {
            json["items"].push_back({{"drawing_no", "D-" + std::to_string(i)}, {"ng_qty", 1}});
        }
        const QByteArray body = QByteArray::fromStdString(json.dump());
        // Keeps the test honest: if the threshold is ever raised above this body, the test fails
        // instead of quietly covering only the small case.
        QVERIFY(body.size() > kWorkerParseBytes);
        server.on("GET", kPath, FakeServer::Response::json(body));
        const StatsReply reply =
            awaitTask(StatsApi(QStringLiteral("S=1"), QStringLiteral("zh-TW")).get(QStringLiteral("ng"), {}));
        QCOMPARE(jsonObjectList(*reply, "items").size(), std::size_t(count));
        // Numbering starts at 0, so the last of 12000 items is D-11999; finding it shows that the
        // end of the body was read too.
        QCOMPARE(jsonText((*reply)["items"][count - 1], "drawing_no"), QStringLiteral("D-11999"));
    }

    // The kind and the action are separate names that only sometimes agree: "operator" asks the
    // server for "people".
    void sectionNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("titleKey");
        QTest::newRow("summary") << "summary"
                                 << "summary"
                                 << "stats_overview";
        QTest::newRow("drawing") << "drawing"
                                 << "drawing_history"
                                 << "stats_by_drawing";
        QTest::newRow("machine") << "machine"
                                 << "machines"
                                 << "stats_by_machine";
        QTest::newRow("setup") << "setup"
                               << "technician_setup"
                               << "stats_setup";
        QTest::newRow("efficiency") << "efficiency"
                                    << "efficiency"
                                    << "stats_efficiency";
        QTest::newRow("ng") << "ng"
                            << "ng"
                            << "stats_ng";
        QTest::newRow("operator") << "operator"
                                  << "people"
                                  << "stats_operator";
        // "people" is an action and not a kind, so it falls back to the summary section for both
        // the action and the title.
        QTest::newRow("unknown") << "people"
                                 << "summary"
                                 << "stats_overview";
    }
    void sectionNames()
    {
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(QString, titleKey);
        QCOMPARE(statsActionFor(kind), action);
        QCOMPARE(statsTitleKeyFor(kind), titleKey);
    }
};

TOVRA_TEST(StatsApiTest)
#include "stats_api_test.moc"
