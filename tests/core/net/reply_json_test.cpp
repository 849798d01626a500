/*
 * Sends requests through ApiClient to a fake server and checks whether the reply comes back with
 * its JSON already parsed. The size of the body and its charset decide that: replies of twice
 * kWorkerParseBytes in UTF-8 carry a parsed document, small or Latin-1 ones do not. The readers,
 * replyJson and acceptApiReply, have to cope with both. The last test holds the workers to show
 * that the parse waits for one of them while the UI thread runs on.
 */
#include "core/base/fire_and_forget.h"
#include "core/net/api_client.h"
#include "core/net/requests_in_flight.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/held_workers.h"
#include "support/test_registry.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kListPath = QStringLiteral("/api/list_api.php");

// A list reply of about `bytes` bytes whose last record can be checked.
QByteArray listBody(qsizetype bytes)
{
    Json json = {{"success", true}, {"items", Json::array()}};
    // A record is counted as 60 bytes, which is more than it takes: the one with id 0 dumps to 36.
    // The body therefore comes out shorter than asked for, and tests that need a large one ask for
    // 2 * kWorkerParseBytes to stay above the limit. For 4096 bytes this gives 68 + 1 = 69
    // records.
    const int count = int(bytes / 60) + 1;
    for (int i = 0; i < count; ++i) {
        // The characters around the number take three bytes each in UTF-8, so a body read in
        // another charset would give different names.
        json["items"].push_back({{"id", i}, {"name", "第" + std::to_string(i) + "筆"}, {"qty", 12.5}});
    }
    return QByteArray::fromStdString(json.dump());
}

// The error type handed to acceptApiReply, which throws it with the fallback key of the call. A
// constructor that takes the key alone is what it needs here.
class ListRefused : public ApiError {
public:
    explicit ListRefused(QString key)
        : ApiError(std::move(key), "list refused")
    {
    }
};

// Writes the reply to where the caller can look while its event loop turns; an empty optional
// means that the request is still under way. Both pointers are used after the coroutine has been
// suspended, so client and reply must outlive it.
QCoro::Task<void> replyJsonReceive(const ApiClient* client, std::optional<HttpReply>* reply)
{
    *reply = co_await client->getJson({}, TimeLimit::whole(60s));
}

} // namespace

class ReplyJsonTest : public QObject {
    Q_OBJECT

private slots:
    void largeUtf8RepliesArriveParsed_data()
    {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("parsedAhead");
        // Its charset would allow the early parse; the size alone keeps it from happening.
        QTest::newRow("small") << qsizetype(4 * 1024) << QByteArray("application/json") << false;
        // Without a charset the body counts as UTF-8.
        QTest::newRow("large, no charset") << 2 * kWorkerParseBytes << QByteArray("application/json") << true;
        QTest::newRow("large, utf-8") << 2 * kWorkerParseBytes << QByteArray("application/json; charset=UTF-8") << true;
        // Read by its own client's charset rule, never ahead.
        QTest::newRow("large, latin-1") << 2 * kWorkerParseBytes << QByteArray("application/json; charset=iso-8859-1")
                                        << false;
    }
    void largeUtf8RepliesArriveParsed()
    {
        QFETCH(qsizetype, bytes);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, parsedAhead);
        FakeServer server;
        // Declared after the server, so it is destroyed first and its scope ends while the server
        // still exists.
        ScopedServerUrl url(server.baseUrl());
        const QByteArray body = listBody(bytes);
        FakeServer::Response response;
        response.body = body;
        response.headers = {{QByteArrayLiteral("Content-Type"), contentType}};
        server.on("GET", kListPath, response);
        const ApiClient client(kListPath, ApiHabits{});

        const HttpReply reply = awaitTask(client.getJson({}, TimeLimit::whole(30s)));
        // Where parsed is null, replyJson below still has to give the whole document.
        QCOMPARE(reply.parsed != nullptr, parsedAhead);
        const std::optional<Json> first = replyJson(reply);
        QVERIFY(first);
        // Holds for the Latin-1 row too: its document equals the one parsed straight from the
        // bytes sent.
        QVERIFY(*first == *parseJson(body));
        // Handed over once; a second reader still gets the whole document.
        const std::optional<Json> second = replyJson(reply);
        QVERIFY(second);
        QVERIFY(*second == *first);
    }

    void largeWritesArriveParsedToo()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kListPath, FakeServer::Response::json(listBody(2 * kWorkerParseBytes)));
        const ApiClient client(kListPath, ApiHabits{});
        const HttpReply reply = awaitTask(client.postJson(Json{{"action", "save"}}, TimeLimit::whole(30s)));
        QVERIFY(reply.parsed);
        const Json accepted =
            acceptApiReply<ListRefused>(reply, ApiSuccess::SuccessTrue, QStringLiteral("list_failed"));
        // The ids count up from 0, so the last one is the number of records less one. A record
        // lost or doubled in the middle would break this.
        QCOMPARE(accepted["items"].back()["id"].get<int>(), int(accepted["items"].size()) - 1);
    }

    void aBrokenLargeBodyStaysUnreadable()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        QByteArray body = listBody(2 * kWorkerParseBytes);
        // Takes off the closing brace. Everything before it is well formed, so the damage shows
        // only at the very end of the body.
        body.chop(1);
        server.on("GET", kListPath, FakeServer::Response::json(body));
        const ApiClient client(kListPath, ApiHabits{});
        const HttpReply reply = awaitTask(client.getJson({}, TimeLimit::whole(30s)));
        QVERIFY(!replyJson(reply));
        try {
            acceptApiReply<ListRefused>(reply, ApiSuccess::SuccessTrue, QStringLiteral("list_failed"));
            QFAIL("a cut-off body was accepted");
        } catch (const ListRefused& error) {
            QCOMPARE(error.messageKey, QStringLiteral("list_failed"));
            // The server did answer, but its "success" cannot be read, so whether the request was
            // carried out stays open.
            QVERIFY(error.outcomeUnknown);
        }
    }

    // A large reply is parsed on a worker: with every worker held, its body in whole waits for
    // one while the UI thread turns, and is handed back parsed once they are free. How long the
    // UI thread is held at most while a long list comes in is a figure of scripts/bench.
    void aLargeReplyIsParsedOnAWorker()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kListPath, FakeServer::Response::json(listBody(6 * 1024 * 1024)));
        const ApiClient client(kListPath, ApiHabits{});
        std::optional<HttpReply> reply;
        // Taken before the request starts, so that no worker is free when the body arrives.
        HeldWorkers workers;
        fireAndForget(replyJsonReceive(&client, &reply));
        // Both conditions are needed. The count of requests in flight could also be 0 before the
        // request has gone out; together with a request seen by the server it means that the body
        // is in and the parse is what remains.
        QTRY_VERIFY(!server.requestsTo(kListPath).isEmpty() && requestsInFlight() == 0);
        QTest::qWait(100); // nothing is handed back while the workers are held
        QVERIFY(!reply);
        workers.release();
        QTRY_VERIFY(reply);
        QVERIFY(reply->parsed);
        // The same whole-number division as in listBody: 6291456 / 60 = 104857, and one more makes
        // 104858 records.
        QCOMPARE(replyJsonObject(*reply)->at("items").size(), size_t(6 * 1024 * 1024 / 60 + 1));
    }
};

TOVRA_TEST(ReplyJsonTest)
#include "reply_json_test.moc"
