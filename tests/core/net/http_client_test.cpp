/*
 * Runs the HTTP client against a fake server that each test builds for itself. A test registers
 * replies by method and path with on(), runs one client task to its end through awaitTask, and
 * then checks the HttpReply, the kind of the HttpException or the requests the server recorded.
 * The timeout tests also use takeExpiredTimeLimit(), whose value outlives a single request: they
 * call it once before the request and drop the result, so that the value read afterwards belongs
 * to that request.
 */
#include "core/net/expired_time_limit.h"
#include "core/net/http_client.h"
#include "core/net/query_encoding.h"
#include "core/net/server_config.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTest>
#include <QCoroTask>

using namespace std::chrono_literals;

// Qt Test finds the private slots through the meta-object and runs them as tests. A slot whose
// name ends in _data is no test of its own: it fills the rows for the slot of the same name, which
// then runs once per row and reads its values with QFETCH.
class HttpClientTest : public QObject {
    Q_OBJECT

private:
    // Keeps the order of the list. QByteArray copies the characters up to the terminating zero, so
    // the result owns its bytes and may outlive the literals passed in.
    static HttpHeaders headers(std::initializer_list<std::pair<const char*, const char*>> list)
    {
        HttpHeaders out;
        for (const auto& [name, value] : list) {
            out.append({QByteArray(name), QByteArray(value)});
        }
        return out;
    }

private slots:
    // Turned on, the network area writes one line per exchange: verb, path and outcome, never the
    // query, headers or body, where passwords and cookies travel.
    void networkLinesNameThePathAndNoSecret()
    {
        // Static because the message handler is a plain function pointer: its lambda may capture
        // nothing, but can still reach a static local. A static also keeps its content between
        // runs, hence the clear.
        static QStringList lines;
        lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("tovra.network.debug=true"));
        // While this handler is installed, messages of other categories are dropped, so the count
        // below covers the network area alone.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
                if (QByteArray(context.category) == "tovra.network") {
                    lines << message;
                }
            });
        FakeServer server;
        server.on("POST", "/api/login.php", FakeServer::Response::json(R"({"status":"ok"})"));
        QUrl url = server.baseUrl().resolved(QUrl("/api/login.php"));
        // Query, cookie and body each carry a value containing the word "secret", so the one
        // search at the end covers all three places.
        url.setQuery(QStringLiteral("token=secret-query"));
        awaitTask(Http::post(url, headers({{"Cookie", "PHPSESSID=secret-cookie"}}), "password=secret-body",
                             TimeLimit::whole(5s)));
        // Handler and filter go back before the checks, because a failing QCOMPARE leaves the
        // function at once and would skip anything placed after it.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(lines.size(), 1);
        // The 15 bytes are the length of {"status":"ok"}. What follows the last comma is left open
        // here.
        QVERIFY2(lines.first().startsWith(QStringLiteral("POST /api/login.php 200, 15 bytes,")),
                 qPrintable(lines.first()));
        QVERIFY(!lines.first().contains(QStringLiteral("secret")));
    }

    void getSendsOnlyTheGivenHeaders()
    {
        FakeServer server;
        server.on("GET", "/api/x.php", FakeServer::Response::json(R"({"ok":true})"));
        const HttpReply reply = awaitTask(Http::get(server.baseUrl().resolved(QUrl("/api/x.php")),
                                                    headers({{"Accept", "application/json"}}), TimeLimit::whole(5s)));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray(R"({"ok":true})"));
        QCOMPARE(server.requests().size(), 1);
        const auto& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // Only these two are checked for absence: a cookie the caller did not give, and a content
        // type on a request without a body.
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("Content-Type"));
    }

    void errorStatusesComeBackWithTheirBody()
    {
        FakeServer server;
        // An error status is an answer, not a failure: it must come back as an HttpReply with its
        // body. An HttpException would leave the test before the checks.
        server.on("POST", "/api/x.php", FakeServer::Response::json(R"({"message_key":"nope"})", 500));
        const HttpReply reply =
            awaitTask(Http::post(server.baseUrl().resolved(QUrl("/api/x.php")),
                                 headers({{"Content-Type", "application/json"}}), "{}", TimeLimit::whole(5s)));
        QCOMPARE(reply.status, 500);
        QCOMPARE(reply.body, QByteArray(R"({"message_key":"nope"})"));
    }

    void setCookieIsReadableButNeverResent()
    {
        FakeServer server;
        FakeServer::Response login = FakeServer::Response::json(R"({"status":"ok"})");
        login.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("SID=abc; Path=/; HttpOnly")));
        server.on("POST", "/login", login);
        server.on("GET", "/next", FakeServer::Response::json("{}"));
        const HttpReply reply =
            awaitTask(Http::post(server.baseUrl().resolved(QUrl("/login")),
                                 headers({{"Content-Type", "application/json"}}), "{}", TimeLimit::whole(5s)));
        // Asked for in lower case while the server sends "Set-Cookie": the lookup must ignore
        // case. The value comes back whole, attributes included.
        QCOMPARE(reply.header("set-cookie"), QByteArray("SID=abc; Path=/; HttpOnly"));
        // Same server, and the cookie's Path=/ covers /next, so a client that stored cookies would
        // send it here. The empty header list means that a Cookie header could only come from the
        // client itself.
        awaitTask(Http::get(server.baseUrl().resolved(QUrl("/next")), {}, TimeLimit::whole(5s)));
        QVERIFY(!server.requestsTo("/next").first().hasHeader("Cookie"));
    }

    void tricklingReplyTimesOutAtTheDeadline()
    {
        FakeServer server;
        FakeServer::Response slow = FakeServer::Response::json(R"({"status":"ok","padding":"xxxxxxxx"})");
        // The pauses of 100 ms are far shorter than the 600 ms limit, so a timeout that restarts
        // with each arriving piece would not fire. Only a limit on the whole exchange ends this
        // request in time.
        slow.trickleMs = 100;
        server.on("GET", "/slow", slow);
        takeExpiredTimeLimit();
        // Stays false both when the reply is read to its end and when the failure is of another
        // kind, so the check below catches either.
        bool timedOut = false;
        try {
            awaitTask(Http::get(server.baseUrl().resolved(QUrl("/slow")), {}, TimeLimit::whole(600ms)));
        } catch (const HttpException& error) {
            timedOut = error.kind() == HttpException::Kind::Timeout;
        }
        QVERIFY(timedOut);
        QCOMPARE(takeExpiredTimeLimit(), 600ms);
    }

    // The limit covers the body too: a head that arrives at once does not stop the clock, for a
    // read as for an upload.
    void aBodyTricklingAfterAQuickHeadEndsAtTheLimit_data()
    {
        // The same slow reply is met on two paths through the client, the plain GET and the
        // multipart POST.
        QTest::addColumn<bool>("upload");
        QTest::newRow("get") << false;
        QTest::newRow("multipart post") << true;
    }
    void aBodyTricklingAfterAQuickHeadEndsAtTheLimit()
    {
        QFETCH(bool, upload);
        FakeServer server;
        // 214 bytes, 200 of padding and 14 around them. At 20 ms each they need about 4.3 s, more
        // than ten times the 400 ms limit.
        FakeServer::Response slow = FakeServer::Response::json("{\"padding\":\"" + QByteArray(200, 'x') + "\"}");
        slow.trickleMs = 20; // the body takes 4 s
        // Registered without naming a method, because the rows reach this path once with GET and
        // once with POST.
        server.on("", "/slow", slow);
        const QUrl url = server.baseUrl().resolved(QUrl("/slow"));
        takeExpiredTimeLimit();
        QElapsedTimer clock;
        clock.start();
        try {
            if (upload) {
                const MultipartFile file{"photo", QStringLiteral("a.jpg"), "image/jpeg", QByteArray(64, 'j')};
                awaitTask(Http::postMultipart(url, {}, {}, file, TimeLimit::whole(400ms)));
            } else {
                awaitTask(Http::get(url, {}, TimeLimit::whole(400ms)));
            }
            QFAIL("the trickling reply was read to its end");
        } catch (const HttpException& error) {
            // Compared as integers so that a mismatch prints both values.
            QCOMPARE(int(error.kind()), int(HttpException::Kind::Timeout));
        }
        QCOMPARE(takeExpiredTimeLimit(), 400ms);
        // Only the lower bound is checked, so a slow machine cannot fail the test. The clock
        // starts before the request, so the elapsed time includes the whole limit.
        QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
    }

    void delayedHeadersTimeOut()
    {
        FakeServer server;
        FakeServer::Response late = FakeServer::Response::text("x");
        // Here not even the head arrives, unlike the trickling replies: the test does nothing that
        // would let the held reply go.
        late.held = true;
        server.on("GET", "/late", late);
        takeExpiredTimeLimit();
        QElapsedTimer clock;
        clock.start();
        try {
            awaitTask(Http::get(server.baseUrl().resolved(QUrl("/late")), {}, TimeLimit::whole(300ms)));
            QFAIL("the late reply was waited for");
        } catch (const HttpException& error) {
            QCOMPARE(int(error.kind()), int(HttpException::Kind::Timeout));
        }
        // Ended by its limit, not by the reply.
        QCOMPARE(takeExpiredTimeLimit(), 300ms);
        QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
    }

    void noLimitWaitsForASlowServer()
    {
        FakeServer server;
        FakeServer::Response late = FakeServer::Response::json("{}");
        // As long as the limit that ends the request in delayedHeadersTimeOut; without a limit the
        // client waits it out and gets the 200.
        late.delayMs = 300;
        server.on("GET", "/late", late);
        const HttpReply reply = awaitTask(Http::get(server.baseUrl().resolved(QUrl("/late")), {}, TimeLimit::none()));
        QCOMPARE(reply.status, 200);
    }

    void failuresAreTyped_data()
    {
        // Mode 0 closes the server before the request, 1 drops the connection instead of
        // answering, 2 drops it after the headers. The kind travels as an int, which a test column
        // can hold without further registration.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kind");
        QTest::newRow("no listener") << 0 << int(HttpException::Kind::Connection);
        QTest::newRow("dropped before answering") << 1 << int(HttpException::Kind::Connection);
        // The status line did arrive in this case, yet the shortened body must not pass as a
        // reply: it is reported as BadBody, not as a lost connection.
        QTest::newRow("cut off inside the body") << 2 << int(HttpException::Kind::BadBody);
    }

    void failuresAreTyped()
    {
        QFETCH(int, mode);
        QFETCH(int, kind);
        FakeServer server;
        FakeServer::Response response = FakeServer::Response::json(R"({"status":"ok","more":"0123456789"})");
        // At most one of the two flags is set; in mode 0 both stay false and the closed server
        // alone causes the failure.
        response.drop = mode == 1;
        response.dropAfterHeaders = mode == 2;
        server.on("GET", "/x", response);
        // The address is taken while the server still listens, as mode 0 closes it in the next
        // step.
        const QUrl url = server.baseUrl().resolved(QUrl("/x"));
        if (mode == 0) {
            server.close();
        }
        try {
            awaitTask(Http::get(url, {}, TimeLimit::whole(3s)));
            QFAIL("expected a failure");
        } catch (const HttpException& error) {
            QCOMPARE(int(error.kind()), kind);
        }
    }

    // A server may have acted on a write before its connection broke: the write is never sent again.
    void postsAreSentOnce_data()
    {
        // Four rows, each way of losing the connection combined with each way of posting.
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("multipart");
        QTest::newRow("reset after the body") << true << false;
        QTest::newRow("closed after the body") << false << false;
        QTest::newRow("multipart reset after the body") << true << true;
        QTest::newRow("multipart closed after the body") << false << true;
    }
    void postsAreSentOnce()
    {
        QFETCH(bool, reset);
        QFETCH(bool, multipart);
        FakeServer server;
        FakeServer::Response silent;
        // Exactly one of the two is set, so the server ends the connection without an answer in
        // every row, either by a reset or by a plain close.
        silent.drop = reset;
        silent.hangUp = !reset;
        server.on("POST", "/w", silent);
        const QUrl url = server.baseUrl().resolved(QUrl("/w"));
        try {
            if (multipart) {
                awaitTask(Http::postMultipart(url, {}, {{"action", QStringLiteral("upload")}},
                                              MultipartFile{"image", QStringLiteral("a.png"), "image/png", "PNG"},
                                              TimeLimit::whole(5s)));
            } else {
                awaitTask(Http::post(url, headers({{"Content-Type", "application/json"}}), R"({"action":"x"})",
                                     TimeLimit::whole(5s)));
            }
            QFAIL("expected a failure");
        } catch (const HttpException& error) {
            QCOMPARE(int(error.kind()), int(HttpException::Kind::Connection));
        }
        // Not sent again: no second request follows.
        QTest::qWait(200);
        // One request proves two things: the write reached the server, and it was not repeated. A
        // retry would make it 2.
        QCOMPARE(server.requests().size(), 1);
    }

    // Following a 307 would post the body a second time: the answer comes back as it is.
    void postsDoNotFollowARedirectThatRepostsTheBody()
    {
        FakeServer server;
        FakeServer::Response moved = FakeServer::Response::text("", 307);
        // Location must be absolute and encoded here, built from the address of this server, so
        // that a client willing to follow it would really arrive at /b.
        moved.headers.append({"Location", server.baseUrl().resolved(QUrl("/b")).toEncoded()});
        server.on("POST", "/a", moved);
        // /b has a working answer, so following the redirect would show clearly, as status 200 and
        // a second recorded request.
        server.on("POST", "/b", FakeServer::Response::json("{}"));
        const HttpReply reply =
            awaitTask(Http::post(server.baseUrl().resolved(QUrl("/a")), headers({{"Content-Type", "application/json"}}),
                                 "{}", TimeLimit::whole(5s)));
        QCOMPARE(reply.status, 307);
        // Nothing is posted to the new place.
        QTest::qWait(100);
        QCOMPARE(server.requests().size(), 1);
    }

    // The deadline never runs out early (a coarse timer may fire 5 % before it).
    void deadlineIsNeverEarly()
    {
        FakeServer server;
        FakeServer::Response silent = FakeServer::Response::json("{}");
        silent.held = true;
        server.on("GET", "/silent", silent);
        // With 5 % taken off, the 470 ms limit could end after about 446 ms and the 170 ms one
        // after about 161 ms. Several lengths are tried because a coarse timer need not be early
        // for each of them.
        for (const auto limit : {230ms, 310ms, 470ms, 170ms, 390ms, 270ms, 430ms, 190ms}) {
            QElapsedTimer clock;
            clock.start();
            // Checks the type of the exception only, not its kind; what counts here is the time
            // measured around it.
            QVERIFY_THROWS_EXCEPTION(
                HttpException,
                awaitTask(Http::get(server.baseUrl().resolved(QUrl("/silent")), {}, TimeLimit::whole(limit))));
            QVERIFY2(clock.elapsed() >= limit.count(),
                     qPrintable(QStringLiteral("%1 ms for %2 ms").arg(clock.elapsed()).arg(limit.count())));
        }
    }

    void queryValuesArriveUnchanged()
    {
        FakeServer server;
        server.on("GET", "/q", FakeServer::Response::json("{}"));
        // Sent bare, these characters would change the query: '&' starts a new pair, '#' ends the
        // query, '%' opens an escape. The Chinese character has to travel as its three UTF-8
        // bytes, %E4%B8%AD.
        const QString tricky = QStringLiteral("A+B&C#1 中,x=y%");
        const QUrl url =
            withQuery(server.baseUrl().resolved(QUrl("/q")),
                      {{QStringLiteral("control_no"), tricky}, {QStringLiteral("lang"), QStringLiteral("zh-TW")}});
        awaitTask(Http::get(url, {}, TimeLimit::whole(5s)));
        const auto& request = server.requests().first();
        // The server's decoded value must equal the original, and the pairs must keep the order in
        // which they were given, so lang is at index 1.
        QCOMPARE(request.queryValue(QStringLiteral("control_no")), tricky);
        QCOMPARE(request.query.at(1).first, QStringLiteral("lang"));
        // Neither '+' nor ',' travels bare: PHP would read the plus as a blank.
        QVERIFY(request.rawQuery.startsWith("control_no=A%2BB%26C%231%20%E4%B8%AD%2Cx%3Dy%25&"));
    }

    void multipartCarriesFieldsAndOneFile()
    {
        FakeServer server;
        server.on("POST", "/up", FakeServer::Response::json("{}"));
        // The file name tries to break out of its header: the quote would end the name, the line
        // break would end the header line. CR and LF become one underscore each, which gives
        // a"b__c.png below. The data holds line breaks and a byte outside ASCII too, but must
        // arrive unchanged.
        MultipartFile file{"image", QStringLiteral("a\"b\r\nc.png"), "image/png", QByteArray("\x89PNG\r\n\x1a\n", 8)};
        awaitTask(Http::postMultipart(server.baseUrl().resolved(QUrl("/up")), headers({{"Cookie", "SID=1"}}),
                                      {{"action", QStringLiteral("upload")}, {"id", QStringLiteral("7")}}, file,
                                      TimeLimit::whole(5s)));
        const auto& request = server.requests().first();
        QCOMPARE(request.header("Cookie"), QByteArray("SID=1"));
        // Two fields and the file, which comes last, after the fields in the order given.
        QCOMPARE(request.parts.size(), 3);
        QCOMPARE(request.parts[0].name, QByteArray("action"));
        QCOMPARE(request.parts[0].body, QByteArray("upload"));
        QCOMPARE(request.parts[1].body, QByteArray("7"));
        QCOMPARE(request.parts[2].name, QByteArray("image"));
        QCOMPARE(request.parts[2].contentType, QByteArray("image/png"));
        QCOMPARE(request.parts[2].body, file.data);
        // The quote is escaped and the line break cannot start a header of its own.
        QCOMPARE(request.parts[2].fileName, QByteArray("a\"b__c.png"));
    }
};

// The moc file has to be included after the class, as it holds the meta-object code for a Q_OBJECT
// class defined in a .cpp file.
TOVRA_TEST(HttpClientTest)
#include "http_client_test.moc"
