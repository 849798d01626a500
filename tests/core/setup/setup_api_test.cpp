/*
 * Runs the setup client against a scripted HTTP server and checks the bytes it sends, the values
 * it reads back and the exceptions it raises. The tests start a fake server, point the client's
 * base URL at it, script replies for one shared path, and then run the client's tasks to their end
 * with awaitTask. Tables that vary the operation carry its name as text, which callOf turns into a
 * call, and failureOf flattens the outcome into plain values for comparison. Requests are recorded
 * in order, so tests with several calls depend on call order. The time stamp test also works on
 * the installed clock and the last-success stamp, which live outside the client object.
 */
#include "core/base/clock.h"
#include "core/net/api_debug.h"
#include "core/setup/setup_api.h"
#include "core/setup/setup_api_error_kind_metatype.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/ng_gate.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// The operations tested here share this one path and differ by the action in the body or query, so
// a scripted reply is chosen by method and path and not by operation.
const QString kPath = QStringLiteral("/api/setup_api.php");

// A small reply that the client accepts as a success. The lookup test reads control_no back from
// it, so C1 there comes from the reply and not from the request.
const QByteArray kPayload = R"({"success":true,"job":{"control_no":"C1"},"workflow":{"mode":"production"}})";

using Call = std::function<void(const SetupApi&)>;

// Every operation once, by name, for the tables below.
Call callOf(const QString& name)
{
    // Built on the first call and kept for the whole run. The entries discard the results of the
    // calls, because the tables that use them look only at the way a call fails.
    static const QHash<QString, Call> calls{
        {"home_lists", [](const SetupApi& api) { awaitTask(api.homeLists()); }},
        {"lookup", [](const SetupApi& api) { awaitTask(api.lookup("C1")); }},
        {"ng_options", [](const SetupApi& api) { awaitTask(api.ngOptions()); }},
        {"start_setup", [](const SetupApi& api) { awaitTask(api.startSetup("C1", "MILL_03", 0)); }},
        {"complete_setup", [](const SetupApi& api) { awaitTask(api.completeSetup(setupGate("C1"), 0)); }},
        {"add_ng", [](const SetupApi& api) { awaitTask(api.addNg(setupGate("C1"), ngQty(2), ngEntry(3), "n")); }},
    };
    // An unknown name gives an empty function, and calling that throws std::bad_function_call,
    // which failureOf does not catch. A misspelt table entry therefore fails its row instead of
    // passing.
    return calls.value(name);
}

// What is left of a failed call once its exception is gone. The key and kind mean something only
// when setupError is true; otherwise they keep their defaults, and timeout does not say that a
// time limit ran out.
struct Failure {
    bool setupError = false;
    QString key;
    SetupApiErrorKind kind = SetupApiErrorKind::timeout;
    bool httpBadBody = false;
};

// Runs the call and records which of the two exception types came out. A call that succeeds leaves
// both flags false, so neither expectation of the failures test can be met by a success.
// Exceptions of other types pass through to the test.
Failure failureOf(const Call& call, const SetupApi& api)
{
    Failure failure;
    try {
        call(api);
    } catch (const SetupApiException& error) {
        failure.setupError = true;
        failure.key = error.messageKey;
        failure.kind = error.kind;
    } catch (const HttpException& error) {
        failure.httpBadBody = error.kind() == HttpException::Kind::BadBody;
    }
    return failure;
}

} // namespace

// The setup client against the scripted server: what it sends and how it reads replies.
class SetupApiTest : public QObject {
    Q_OBJECT
private slots:
    // The bodies are compared byte for byte, so key order is part of the expectation. A piece time
    // of 0 leaves piece_seconds out, while 90 puts it between machine_code and lang. The one
    // machine argument is sent under both machine_no and machine_code.
    void startSetupBody_data()
    {
        QTest::addColumn<long long>("pieceSeconds");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no piece time") << 0LL
                                       << QByteArray(
                                              R"({"action":"start_setup","control_no":"C1","machine_no":"MILL_03",)"
                                              R"("machine_code":"MILL_03","lang":"zh-TW"})");
        QTest::newRow("90 s") << 90LL
                              << QByteArray(R"({"action":"start_setup","control_no":"C1","machine_no":"MILL_03",)"
                                            R"("machine_code":"MILL_03","piece_seconds":90,"lang":"zh-TW"})");
    }
    void startSetupBody()
    {
        QFETCH(long long, pieceSeconds);
        QFETCH(QByteArray, body);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(kPayload));
        const SetupApi api(QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW"));
        awaitTask(api.startSetup(QStringLiteral("C1"), QStringLiteral("MILL_03"), pieceSeconds));
        const FakeServer::Request& request = server.requests().at(0);
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // The session string given to the constructor must arrive as the whole Cookie header, with
        // nothing added.
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
    }

    // Sends seven writes to one server and then compares the recorded bodies by position, so the
    // calls and the expected list must stay in the same order.
    void postBodies()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(kPayload));
        const SetupApi api(QStringLiteral("S=1"), QStringLiteral("vi"));
        // Unlike the start of a setup, a completion sends a piece time of 0 explicitly.
        awaitTask(api.completeSetup(setupGate(QStringLiteral("C1")), 0));
        // Three spaces trim to nothing, and void_reason is then left out instead of being sent
        // empty. The next call shows the other side: " wrong " arrives as "wrong".
        awaitTask(
            api.voidNg(setupGate(QStringLiteral("C1")), setupRecord(QStringLiteral("C1"), 4), QStringLiteral("   ")));
        awaitTask(api.voidNg(setupGate(QStringLiteral("C1")), setupRecord(QStringLiteral("C1"), 4),
                             QStringLiteral(" wrong ")));
        // Without a stage count the total_stages key is missing altogether; the production call
        // after it sends 3.
        awaitTask(api.createWorkflow(QStringLiteral("C1"), QStringLiteral("sample"), std::nullopt));
        awaitTask(api.createWorkflow(QStringLiteral("C1"), QStringLiteral("production"), 3));
        // The gate supplies the control number, the entry the option id 7 and the quantity object
        // the 2. The note must go out as plain UTF-8, not as escape sequences.
        awaitTask(api.addNg(setupGate(QStringLiteral("C1")), ngQty(2), ngEntry(7), QStringLiteral("毛邊")));
        awaitTask(api.resumeFromFault(QStringLiteral("C1"), QStringLiteral("LATHE_02"), QStringLiteral("resume_9_1"), 9,
                                      QStringLiteral("setup")));
        const QList<QByteArray> expected{
            R"({"action":"complete_setup","control_no":"C1","piece_seconds":0,"lang":"vi"})",
            R"({"action":"void_ng","control_no":"C1","ng_id":4,"lang":"vi"})",
            R"({"action":"void_ng","control_no":"C1","ng_id":4,"void_reason":"wrong","lang":"vi"})",
            R"({"action":"create_workflow","control_no":"C1","mode":"sample","lang":"vi"})",
            R"({"action":"create_workflow","control_no":"C1","mode":"production","total_stages":3,"lang":"vi"})",
            R"({"action":"add_ng","control_no":"C1","ng_option_id":7,"quantity":2,"note":"毛邊","lang":"vi"})",
            R"({"action":"resume_from_fault","control_no":"C1","run_id":9,"machine_code":"LATHE_02",)"
            R"("request_id":"resume_9_1","run_kind":"setup","lang":"vi"})",
        };
        // The sizes are compared first because QCOMPARE leaves the function on a mismatch, which
        // keeps both at(i) calls below within range.
        QCOMPARE(server.requests().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(server.requests().at(i).body, expected.at(i));
        }
    }

    // The control number holds the characters that break a careless query: an unencoded & would
    // split the parameter, and a + may be read as a space. The server has to get the exact text
    // back after decoding.
    void lookupQuery()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("GET", kPath, FakeServer::Response::json(kPayload));
        const SetupApi api(QStringLiteral("S=1"), QStringLiteral("id"));
        const SetupPayload payload = awaitTask(api.lookup(QStringLiteral("A+B&C 中")));
        QCOMPARE(payload.job.controlNo, QStringLiteral("C1"));
        const FakeServer::Request& request = server.requests().at(0);
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.query,
                 (QList<QPair<QString, QString>>{
                     {"action", "lookup"}, {"control_no", QStringLiteral("A+B&C 中")}, {"lang", "id"}}));
        QCOMPARE(request.header("Cookie"), QByteArray("S=1"));
        // A GET carries the session cookie but neither a body nor a content type for one.
        QVERIFY(!request.hasHeader("Content-Type"));
        QVERIFY(request.body.isEmpty());
    }

    void ngOptions()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The replies are used up in order, one for each ngOptions call below. They cover a list
        // with a stray string, a missing list, and an object where the list belongs.
        server.onSequence("GET", kPath,
                          {FakeServer::Response::json(R"({"success":true,"options":[{"id":1},"x",{"id":2}]})"),
                           FakeServer::Response::json(R"({"success":true})"),
                           FakeServer::Response::json(R"({"success":true,"options":{"id":1}})")});
        const SetupApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        // The entry "x" is not an object and is skipped, so three entries give two options.
        QCOMPARE(awaitTask(api.ngOptions()).size(), size_t(2));
        QCOMPARE(server.requests().at(0).queryValue("type"), QStringLiteral("setup"));
        QVERIFY(awaitTask(api.ngOptions()).empty());
        // An options value of the wrong type is reported as std::invalid_argument and is not
        // wrapped in a SetupApiException, whereas a missing one merely reads as an empty list.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitTask(api.ngOptions()));
    }

    // Each row gives a raw reply and the error it must lead to. Where setupError is false, the key
    // and kind columns are only fillers that the test does not compare; those rows expect a
    // bad-body HttpException instead.
    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("setupError");
        QTest::addColumn<QString>("key");
        QTest::addColumn<SetupApiErrorKind>("kind");
        const auto empty = SetupApiErrorKind::emptyResponse;
        const auto format = SetupApiErrorKind::jsonFormat;
        const auto refused = SetupApiErrorKind::httpStatus;
        // A body of two spaces counts as empty, and this is reported ahead of the status 500.
        QTest::newRow("POST 500 empty") << "add_ng" << 500 << QByteArray("  ") << true << "setup_save_failed" << empty;
        QTest::newRow("POST 500 with a key")
            << "add_ng" << 500 << QByteArray(R"({"message_key":"setup_no_permission"})") << true
            << "setup_no_permission" << refused;
        // Only the JSON boolean true is a success. The text "true" is refused even with status
        // 200, and as no message_key is given, the general key is used.
        QTest::newRow("POST success as text")
            << "add_ng" << 200 << QByteArray(R"({"success":"true"})") << true << "setup_save_failed" << refused;
        QTest::newRow("POST message is not used")
            << "add_ng" << 200 << QByteArray(R"({"success":false,"message":"nope"})") << true << "setup_save_failed"
            << refused;
        // For a POST, a body that is not JSON becomes a setup error of the format kind. The same
        // sort of body on a GET, two rows further down, stays an HttpException.
        QTest::newRow("POST HTML") << "add_ng" << 502 << QByteArray("<html>bad gateway</html>") << true
                                   << "setup_save_failed" << format;
        QTest::newRow("POST list") << "add_ng" << 200 << QByteArray("[]") << true << "setup_save_failed" << format;
        QTest::newRow("GET HTML is no setup error")
            << "lookup" << 500 << QByteArray("<html>oops</html>") << false << "" << refused;
        QTest::newRow("GET empty is no setup error") << "lookup" << 200 << QByteArray() << false << "" << refused;
        QTest::newRow("GET list") << "lookup" << 200 << QByteArray("[1]") << true << "setup_save_failed" << format;
        // Loading the home lists has its own key for a malformed reply, yet a refusal without a
        // key, as in the next row, falls back to the general one.
        QTest::newRow("home lists list") << "home_lists" << 200 << QByteArray("[1]") << true << "home_lists_failed"
                                         << format;
        QTest::newRow("home lists keyless refusal")
            << "home_lists" << 200 << QByteArray(R"({"success":false})") << true << "setup_save_failed" << refused;
        // Status and body must both report success: success true does not rescue a 500, and in the
        // next row a 200 does not rescue the number 1.
        QTest::newRow("GET 500 success true")
            << "lookup" << 500 << QByteArray(R"({"success":true})") << true << "setup_save_failed" << refused;
        QTest::newRow("GET 200 success 1")
            << "lookup" << 200 << QByteArray(R"({"success":1,"message_key":"x"})") << true << "x" << refused;
    }
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, setupError);
        QFETCH(QString, key);
        QFETCH(SetupApiErrorKind, kind);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // The empty method matches GET and POST alike, which the table needs because it mixes
        // lookup and home_lists with add_ng.
        server.on("", kPath, FakeServer::Response::text(body, status));
        const Failure failure = failureOf(callOf(operation), SetupApi(QStringLiteral("S=1"), "zh-TW"));
        QCOMPARE(failure.setupError, setupError);
        if (setupError) {
            QCOMPARE(failure.key, key);
            QCOMPARE(failure.kind, kind);
        } else {
            // Reached when no setup error was seen. The flag is still needed to tell a bad-body
            // HttpException from a call that simply succeeded.
            QVERIFY(failure.httpBadBody);
        }
    }

    // Reading a job or the NG options may take 12 seconds, while the home lists and the start of a
    // setup get 20. A time-out on the home lists also carries their own message key.
    void timeLimits_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<QString>("key");
        QTest::newRow("home lists") << "home_lists" << 20000 << "home_lists_failed";
        QTest::newRow("lookup") << "lookup" << 12000 << "setup_save_failed";
        QTest::newRow("ng options") << "ng_options" << 12000 << "setup_save_failed";
        QTest::newRow("start") << "start_setup" << 20000 << "setup_save_failed";
    }
    void timeLimits()
    {
        QFETCH(QString, operation);
        QFETCH(int, limitMs);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // Stays in scope to the end of the function, so it covers the request made inside the
        // check below.
        ScopedTimeLimitCut divisor("", kPath);
        ScopedTimeLimitCut::silence(server, "", kPath);
        const SetupApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        // Lives outside the lambda because the original error is swapped for an HttpException
        // there, and its key and kind are still to be compared afterwards.
        std::optional<SetupApiException> caught;
        // The client turns its time-out into its own error; the check wants the HTTP one.
        const QString problem = ScopedTimeLimitCut::checkTimesOutAt(std::chrono::milliseconds(limitMs), [&] {
            try {
                callOf(operation)(api);
            } catch (const SetupApiException& error) {
                caught = error;
                // A setup error of another kind is kept in caught but not thrown on, so the check
                // sees the lambda return normally instead of timing out.
                if (error.kind == SetupApiErrorKind::timeout) {
                    throw HttpException(HttpException::Kind::Timeout, QStringLiteral("setup"));
                }
            }
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(caught);
        QCOMPARE(caught->messageKey, key);
        QCOMPARE(caught->kind, SetupApiErrorKind::timeout);
    }

    // A dropped connection reaches the caller as the HttpException it was, for a write and for a
    // read. This differs from a time-out, which the client turns into a SetupApiException.
    void transportFailurePassesUnchanged()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response drop;
        drop.drop = true;
        server.on("", kPath, drop);
        const SetupApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(api.completeSample(setupGate(QStringLiteral("C1")))));
        QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(api.lookup(QStringLiteral("C1"))));
    }

    // The stamp records when the server last answered with a success status, whatever the body
    // says. The clock is moved on by 100 seconds before each step, so the stamp shows which reply
    // set it: 201 with success false moves it from 1765000000 to 1765000100, while the 404 and the
    // silent server leave it there.
    void successStampsTheLastReply()
    {
        using namespace std::chrono;
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        const SetupApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        const auto at = [](long long seconds) { return system_clock::time_point(std::chrono::seconds(seconds)); };
        // Dereferences the stamp without a check, so it may be called only after a first
        // successful reply. Seconds since the epoch do not depend on the time zone, so they
        // compare directly with the clock's values.
        const auto stampedAt = [] { return lastApiSuccessAt()->taipei.toSecsSinceEpoch(); };

        Clock::install(std::make_unique<FixedClock>(at(1765000000)));
        server.on("", kPath, FakeServer::Response::json(kPayload));
        awaitTask(api.completeSample(setupGate(QStringLiteral("C1"))));
        QCOMPARE(stampedAt(), 1765000000);

        Clock::install(std::make_unique<FixedClock>(at(1765000100)));
        // Scripting the same path again takes over from the earlier reply, which lets one server
        // and one client serve all the steps.
        server.on("", kPath, FakeServer::Response::json(R"({"success":false})", 201));
        QVERIFY_THROWS_EXCEPTION(SetupApiException, awaitTask(api.lookup(QStringLiteral("C1"))));
        QCOMPARE(stampedAt(), 1765000100);

        Clock::install(std::make_unique<FixedClock>(at(1765000200)));
        server.on("", kPath, FakeServer::Response::json(R"({"success":false})", 404));
        QVERIFY_THROWS_EXCEPTION(SetupApiException, awaitTask(api.lookup(QStringLiteral("C1"))));
        {
            ScopedTimeLimitCut divisor("", kPath);
            ScopedTimeLimitCut::silence(server, "", kPath);
            QVERIFY_THROWS_EXCEPTION(SetupApiException, awaitTask(api.lookup(QStringLiteral("C1"))));
        }
        // The clock already reads 1765000200, so a stamp wrongly taken for either failed request
        // would show up here.
        QCOMPARE(stampedAt(), 1765000100);
        Clock::install(nullptr);
    }

    // Covers writes that the server carried out although the fresh state could not be delivered. A
    // run reported as in progress is proof enough that a start worked, so the payload is returned;
    // otherwise the caller gets a refreshFailed error, whose key tells the user what happened.
    void refreshFailed_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("key"); // empty: the payload is returned
        QTest::newRow("start, run in progress")
            << "start" << QByteArray(R"({"success":true,"refresh_failed":true,"active_run":{"status":"in_progress"}})")
            << "";
        QTest::newRow("start, run completed")
            << "start" << QByteArray(R"({"success":true,"refresh_failed":true,"active_run":{"status":"completed"}})")
            << "setup_refresh_failed";
        QTest::newRow("start, no run") << "start" << QByteArray(R"({"success":true,"refresh_failed":true})")
                                       << "setup_refresh_failed";
        // The write has succeeded, so a payload that cannot be parsed is reported as a failed
        // refresh and not as a parse error.
        QTest::newRow("start, unreadable")
            << "start" << QByteArray(R"({"success":true,"stages":"x"})") << "setup_refresh_failed";
        // The flag counts only as the boolean true; the number 1 is ignored and the payload is
        // returned.
        QTest::newRow("start, refresh_failed as 1")
            << "start" << QByteArray(R"({"success":true,"refresh_failed":1})") << "";
        // A message_key in the reply takes precedence; without one, as in the next row, the
        // general refresh key is used.
        QTest::newRow("sample, named") << "sample"
                                       << QByteArray(R"({"success":true,"refresh_failed":true,)"
                                                     R"("message_key":"sample_started_refresh_failed"})")
                                       << "sample_started_refresh_failed";
        QTest::newRow("sample, unnamed") << "sample" << QByteArray(R"({"success":true,"refresh_failed":true})")
                                         << "setup_refresh_failed";
        // A sample start is confirmed by sample_run, where a setup start looks at active_run.
        QTest::newRow("sample, run in progress")
            << "sample" << QByteArray(R"({"success":true,"refresh_failed":true,"sample_run":{"status":"in_progress"}})")
            << "";
        // An unreadable reply to a sample start has its own key, unlike the other operations in
        // this table.
        QTest::newRow("sample, unreadable")
            << "sample" << QByteArray(R"({"success":true,"machines":{}})") << "sample_started_refresh_failed";
        QTest::newRow("completion, readable")
            << "complete" << QByteArray(R"({"success":true,"refresh_failed":true})") << "setup_refresh_failed";
        QTest::newRow("completion, fine") << "complete" << QByteArray(R"({"success":true})") << "";
        QTest::newRow("sample completion, unreadable")
            << "complete_sample" << QByteArray(R"({"success":true,"job":"C1"})") << "setup_refresh_failed";
    }
    void refreshFailed()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, reply);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(reply));
        const SetupApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        // Stays empty when the call returns its payload, which is what an empty key in the table
        // stands for.
        QString thrown;
        try {
            if (operation == QLatin1String("start")) {
                awaitTask(api.startSetup(QStringLiteral("C1"), QStringLiteral("M1"), 0));
            } else if (operation == QLatin1String("sample")) {
                awaitTask(api.startSample(QStringLiteral("C1"), QStringLiteral("M1")));
            } else if (operation == QLatin1String("complete")) {
                awaitTask(api.completeSetup(setupGate(QStringLiteral("C1")), 30));
            } else {
                awaitTask(api.completeSample(setupGate(QStringLiteral("C1"))));
            }
        } catch (const SetupApiException& error) {
            QCOMPARE(error.kind, SetupApiErrorKind::refreshFailed);
            thrown = error.messageKey;
        }
        QCOMPARE(thrown, key);
    }

    // Changing the stage count does not translate a bad payload: the parse error comes out as it
    // is, even though the reply sets refresh_failed. The start and completion calls above would
    // report refreshFailed here.
    void otherWritesLetAnUnreadableReplyThrough()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(R"({"success":true,"refresh_failed":true,"stages":7})"));
        const SetupApi api(QStringLiteral("S=1"), QStringLiteral("zh-TW"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitTask(api.updateStageCount(QStringLiteral("C1"), 2)));
    }
};

// The moc include below is needed because the class with Q_OBJECT is defined in a source file and
// not in a header.
TOVRA_TEST(SetupApiTest)
#include "setup_api_test.moc"
