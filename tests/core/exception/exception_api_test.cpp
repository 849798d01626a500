/*
 * Drives ExceptionApi against a fake server and checks both directions: the exact query or body it
 * sends, and how it sorts what comes back. Each test builds its own Scene, scripts the server's
 * answer for the one path, then awaits a call. A reply the server turned down surfaces as
 * ExceptionApiException with a message key, while a failed connection or an unreadable body
 * surfaces as HttpException; outcomeOf turns both into text so that rows can state them.
 */
#include "core/exception/exception_api.h"
#include "core/exception/exception_language_keys.h"
#include "support/await.h"
#include "support/ng_gate.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QSet>
#include <QTest>

#include <functional>

namespace {

const QString kPath = QStringLiteral("/api/exception_api.php");
using Call = std::function<QCoro::Task<void>(const ExceptionApi&)>;

// The base is constructed before the member, so what ServerScene sets up is in place when `api` is
// made. The cookie and language given here are the ones the requests below are expected to carry.
struct Scene : ServerScene {
    ExceptionApi api{QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW")};
};

// How a call ended: "ok", "refused:<key>" or "http:<kind>".
QString outcomeOf(const std::function<void()>& run)
{
    // Only these two exception types become an outcome; anything else passes through and fails the
    // test.
    try {
        run();
        return QStringLiteral("ok");
    } catch (const ExceptionApiException& refusal) {
        return QStringLiteral("refused:") + refusal.messageKey;
    } catch (const HttpException& failure) {
        // The kind is written as its number, and the expected texts are built with the same cast,
        // so reordering the enum breaks no row.
        return QStringLiteral("http:") + QString::number(int(failure.kind()));
    }
}

} // namespace

class ExceptionApiTest : public QObject {
    Q_OBJECT
private slots:
    void getsCarryTheQueryInOrderWithOnlyTheCookie_data()
    {
        // An index into the `calls` list of the test itself: rows and list must be changed
        // together.
        QTest::addColumn<int>("call");
        QTest::addColumn<QByteArray>("query");
        // A plus must travel as %2B, since a bare one in a query is commonly read as a space; the
        // space is %20 and 王 its three UTF-8 bytes. The filters are not in alphabetical order, so
        // sorting them would fail this row.
        QTest::newRow("filtered list") << 0
                                       << QByteArray("action=list&type=setup&drawing_no=A%2BB%201&operator=%E7%8E%8B"
                                                     "&lang=zh-TW");
        // An empty filter adds no parameters, not even empty ones.
        QTest::newRow("unfiltered list") << 1 << QByteArray("action=list&lang=zh-TW");
        // Unescaped, the typed text would add a second parameter, type=setup, and change the
        // filter.
        QTest::newRow("typed ampersand stays one value")
            << 2 << QByteArray("action=list&drawing_no=A%26type%3Dsetup&lang=zh-TW");
        QTest::newRow("summary") << 3 << QByteArray("action=summary&lang=zh-TW");
        QTest::newRow("detail id as text") << 4 << QByteArray("action=detail&ng_type=setup&id=42&lang=zh-TW");
        QTest::newRow("options") << 5 << QByteArray("action=options&type=production&lang=zh-TW");
    }
    void getsCarryTheQueryInOrderWithOnlyTheCookie()
    {
        QFETCH(int, call);
        QFETCH(QByteArray, query);
        Scene scene;
        // The answer has to say success, or the call would throw before the request is looked at.
        scene.server.on("GET", kPath, FakeServer::Response::json(R"({"success":true,"items":[]})"));
        const std::vector<std::function<QCoro::Task<Json>(const ExceptionApi&)>> calls{
            [](const ExceptionApi& api) {
                return api.list(Json{{"type", "setup"}, {"drawing_no", "A+B 1"}, {"operator", "王"}});
            },
            [](const ExceptionApi& api) { return api.list(Json::object()); },
            [](const ExceptionApi& api) {
                return api.list(Json{{"drawing_no", "A&type=setup"}});
            },
            [](const ExceptionApi& api) { return api.summary(); },
            [](const ExceptionApi& api) { return api.detail(QStringLiteral("setup"), 42); },
            [](const ExceptionApi& api) { return api.options(QStringLiteral("production")); },
        };
        awaitTask(calls.at(call)(scene.api));
        const auto requests = scene.server.requestsTo(kPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("GET"));
        // The query is compared undecoded, so escaping and order are both part of the check.
        QCOMPARE(requests.first().rawQuery, query);
        QCOMPARE(requests.first().header("Cookie"), QByteArray("PHPSESSID=abc"));
        QVERIFY(!requests.first().hasHeader("Content-Type"));
        QVERIFY(!requests.first().hasHeader("Accept"));
    }

    void postsCarryOrderedJsonWithTypedValues_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QByteArray>("body");
        // Zero and the empty note are values to send, not gaps to leave out. The body is compared
        // byte for byte, so key order and number types count as well.
        QTest::newRow("quantity 0 and empty note")
            << 0
            << QByteArray(R"({"action":"update_quantity","ng_type":"production","id":42,"quantity":0,"note":"",)"
                          R"("lang":"zh-TW"})");
        QTest::newRow("void") << 1 << QByteArray(R"({"action":"void_ng","ng_type":"setup","id":7,"lang":"zh-TW"})");
        // The flag goes out as a JSON boolean, not as 1.
        QTest::newRow("activate") << 2
                                  << QByteArray(
                                         R"({"action":"set_option_active","id":5,"is_active":true,"lang":"zh-TW"})");
        // An empty translation is still sent, as an empty text.
        QTest::newRow("add option")
            << 3
            << QByteArray(R"({"action":"add_option","type":"production","name_zh":"刮傷","name_id":"","name_vi":"x",)"
                          R"("lang":"zh-TW"})");
    }
    void postsCarryOrderedJsonWithTypedValues()
    {
        QFETCH(int, call);
        QFETCH(QByteArray, body);
        Scene scene;
        scene.server.on("POST", kPath, FakeServer::Response::json(R"({"success":true})"));
        const std::vector<Call> calls{
            [](const ExceptionApi& api) -> QCoro::Task<void> {
                // The request yields Json while a Call yields nothing, so the lambda is a
                // coroutine that awaits the reply and drops it. The `api` it refers to belongs to
                // the scene, which outlives the await.
                QCoro::Task<Json> request =
                    api.updateQuantity(productionGate(QStringLiteral("C1")), productionRecord(QStringLiteral("C1"), 42),
                                       ngQty(0), QString());
                co_await std::move(request);
            },
            [](const ExceptionApi& api) -> QCoro::Task<void> {
                QCoro::Task<Json> request =
                    api.voidNg(setupGate(QStringLiteral("C1")), setupRecord(QStringLiteral("C1"), 7));
                co_await std::move(request);
            },
            [](const ExceptionApi& api) { return api.setOptionActive(5, true); },
            [](const ExceptionApi& api) {
                return api.addOption(QStringLiteral("production"), QStringLiteral("刮傷"), QString(),
                                     QStringLiteral("x"));
            },
        };
        awaitTask(calls.at(call)(scene.api));
        const auto requests = scene.server.requestsTo(kPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("POST"));
        QCOMPARE(requests.first().body, body);
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(requests.first().header("Cookie"), QByteArray("PHPSESSID=abc"));
        // For a post, the action and the language travel in the body only.
        QVERIFY(requests.first().rawQuery.isEmpty());
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("success") << 200 << QByteArray(R"({"success":true})") << "ok";
        // Only the JSON value true is a success; 1 and the text "true" are refusals. Without a
        // usable message key the refusal falls back to system_connection_failed.
        QTest::newRow("success 1") << 200 << QByteArray(R"({"success":1})") << "refused:system_connection_failed";
        QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true","message_key":"exc_not_found"})")
                                         << "refused:exc_not_found";
        QTest::newRow("success missing") << 200 << QByteArray(R"({"items":[]})") << "refused:system_connection_failed";
        // The status counts too: a 500 is refused even when its body claims success.
        QTest::newRow("500 with success true")
            << 500 << QByteArray(R"({"success":true})") << "refused:system_connection_failed";
        QTest::newRow("500 with a key") << 500 << QByteArray(R"({"success":false,"message_key":"exc_reason_locked"})")
                                        << "refused:exc_reason_locked";
        // A numeric key is kept as its digits, whereas null counts as no key.
        QTest::newRow("numeric key") << 200 << QByteArray(R"({"success":false,"message_key":404})") << "refused:404";
        QTest::newRow("null key") << 200 << QByteArray(R"({"success":false,"message_key":null})")
                                  << "refused:system_connection_failed";
        // A plain message is not taken for a key, so the fallback applies.
        QTest::newRow("only a plain message")
            << 200 << QByteArray(R"({"success":false,"message":"nope"})") << "refused:system_connection_failed";
        // Valid JSON that is not an object is still a refusal; only a body that is no JSON at all,
        // like the page below, becomes an HTTP failure.
        QTest::newRow("array") << 200 << QByteArray("[1]") << "refused:system_connection_failed";
        QTest::newRow("number") << 200 << QByteArray("7") << "refused:system_connection_failed";
        QTest::newRow("html page") << 502 << QByteArray("<html>Bad gateway</html>")
                                   << "http:" + QString::number(int(HttpException::Kind::BadBody));
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        Scene scene;
        // The empty method lets one answer serve both the GET and the POST below, which must end
        // alike.
        scene.server.on("", kPath, FakeServer::Response::json(body, status));
        QCOMPARE(outcomeOf([&] { awaitTask(scene.api.summary()); }), outcome);
        QCOMPARE(outcomeOf([&] { awaitTask(scene.api.setOptionActive(1, false)); }), outcome);
    }

    void aClosedServerIsNoRefusal()
    {
        Scene scene;
        // Closed only after the scene is complete, so the call meets a server that is gone. That
        // must read as a connection failure, not as a refusal with a key.
        scene.server.close();
        QCOMPARE(outcomeOf([&] {
                     awaitTask(scene.api.voidNg(setupGate(QStringLiteral("C1")), setupRecord(QStringLiteral("C1"), 1)));
                 }),
                 "http:" + QString::number(int(HttpException::Kind::Connection)));
    }

    void languageKeysAreTheServersList()
    {
        QCOMPARE(kExceptionLanguageKeys.size(), 86);
        // The set drops duplicates, so an equal size proves that no key is listed twice.
        QCOMPARE(QSet<QString>(kExceptionLanguageKeys.begin(), kExceptionLanguageKeys.end()).size(), 86);
        QCOMPARE(kExceptionLanguageKeys.first(), QStringLiteral("module_exception"));
        // Of 86 keys, index 83 starts the last three. The final one is the fallback that refusals
        // without a key use.
        QCOMPARE(kExceptionLanguageKeys.mid(83),
                 (QStringList{"dialog_cancel", "nas_connection_failed", "system_connection_failed"}));
    }

    void silenceRunsOutAtTwelveSeconds()
    {
        Scene scene;
        // The cut and the silent answer must both be in place before the call starts, and the cut
        // must live until the check is done.
        ScopedTimeLimitCut divisor("", kPath);
        ScopedTimeLimitCut::silence(scene.server, "", kPath);
        // The check reports a text, empty when the call timed out as expected; otherwise it
        // becomes the failure message.
        const QString fault = ScopedTimeLimitCut::checkTimesOutAt(
            ExceptionApi::kTimeLimit, [&] { awaitTask(scene.api.detail(QStringLiteral("setup"), 1)); });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

TOVRA_TEST(ExceptionApiTest)
#include "exception_api_test.moc"
