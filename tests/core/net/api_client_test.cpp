/*
 * Checks how the shared API client builds requests and how its helpers judge replies. The header
 * tests send real requests to a FakeServer and inspect what arrived, down to the exact body and
 * query bytes. The reply tests need no server: replyOf() makes a reply that goes through
 * parseJsonObject, isApiSuccess and readApiError, or through acceptApiReply, which gives the body
 * or throws the client's exception. Success rules and header habits differ between endpoints, so
 * each is fixed by its own table rows.
 */
#include "core/net/api_client.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

using namespace std::chrono_literals;

// Lets the test tables store these enums in their columns and fetch them again. The macros have to
// stand outside the namespace below.
Q_DECLARE_METATYPE(ApiSuccess)
Q_DECLARE_METATYPE(HeaderHabit)

namespace {

// A separate type, so the refusal test can tell whether the exception class named by the caller is
// thrown and not a plain ApiError.
class ProbeApiException : public ApiError {
public:
    explicit ProbeApiException(QString key)
        : ApiError(std::move(key), "probe refused")
    {
    }
};

HttpReply replyOf(int status, const QByteArray& body)
{
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

} // namespace

class ApiClientTest : public QObject {
    Q_OBJECT

private slots:
    void headersFollowTheHabits_data()
    {
        QTest::addColumn<HeaderHabit>("cookieHabit");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<bool>("sendsCookie");
        QTest::newRow("always, with a cookie") << HeaderHabit::Always << "SID=1" << true;
        // Always sends the header even with an empty cookie, while WhenNotEmpty leaves it out. The
        // two differ in whether the header is present, not in its value.
        QTest::newRow("always, even empty") << HeaderHabit::Always << "" << true;
        QTest::newRow("when not empty, with a cookie") << HeaderHabit::WhenNotEmpty << "SID=1" << true;
        QTest::newRow("when not empty, empty") << HeaderHabit::WhenNotEmpty << "" << false;
        QTest::newRow("never") << HeaderHabit::Never << "SID=1" << false;
    }
    void headersFollowTheHabits()
    {
        QFETCH(HeaderHabit, cookieHabit);
        QFETCH(QString, cookie);
        QFETCH(bool, sendsCookie);
        FakeServer server;
        // Declared after the server, so it is destroyed first, while the server still exists.
        ScopedServerUrl url(server.baseUrl());
        // This one registered reply answers both the POST and the GET below.
        server.on("", QStringLiteral("/api/x_api.php"), FakeServer::Response::json("{}"));
        const ApiClient client(QStringLiteral("/api/x_api.php"),
                               ApiHabits{.cookie = cookieHabit, .accept = QByteArrayLiteral("application/json")},
                               cookie, QStringLiteral("vi"));
        Json body = Json::object();
        body["action"] = "save";
        // A whole floating number has to reach the server as 7.0; the body check below would fail
        // on a plain 7.
        body["qty"] = 7.0;
        body["lang"] = toStd(client.language());
        // The requests are awaited one after the other, which makes index 0 the POST and index 1
        // the GET.
        awaitTask(client.postJson(body, TimeLimit::whole(5s)));
        awaitTask(client.getJson(
            {{QStringLiteral("action"), QStringLiteral("a b+c")}, {QStringLiteral("lang"), client.language()}},
            TimeLimit::whole(5s)));

        const FakeServer::Request& post = server.requests().at(0);
        QCOMPARE(post.method, QByteArray("POST"));
        // Compares the exact bytes: the keys stay in the order they were added, with qty before
        // lang, and there are no blanks between them.
        QCOMPARE(post.body, QByteArray(R"({"action":"save","qty":7.0,"lang":"vi"})"));
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        const FakeServer::Request& get = server.requests().at(1);
        QCOMPARE(get.method, QByteArray("GET"));
        // The blank becomes %20 and the plus %2B. A raw plus would commonly be decoded as a blank
        // on the server, turning "b+c" into "b c".
        QCOMPARE(get.rawQuery, QByteArray("action=a%20b%2Bc&lang=vi"));
        QVERIFY(!get.hasHeader("Content-Type"));
        for (const FakeServer::Request& request : server.requests()) {
            QCOMPARE(request.header("Accept"), QByteArray("application/json"));
            // Presence is tested apart from the value, because an absent header and an empty one
            // both read as an empty array in the next check.
            QCOMPARE(request.hasHeader("Cookie"), sendsCookie);
            QCOMPARE(request.header("Cookie"), sendsCookie ? cookie.toUtf8() : QByteArray());
        }
    }

    void contentTypeFollowsItsHabit_data()
    {
        QTest::addColumn<HeaderHabit>("habit");
        QTest::addColumn<bool>("onRead");
        QTest::addColumn<bool>("onWrite");
        // With Always the content type goes out even on a GET, which has no body; WhenNotEmpty
        // ties it to requests that have one.
        QTest::newRow("always: reads too") << HeaderHabit::Always << true << true;
        QTest::newRow("with a body") << HeaderHabit::WhenNotEmpty << false << true;
    }
    void contentTypeFollowsItsHabit()
    {
        QFETCH(HeaderHabit, habit);
        QFETCH(bool, onRead);
        QFETCH(bool, onWrite);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("", QStringLiteral("/p"), FakeServer::Response::json("{}"));
        const ApiClient client(QStringLiteral("/p"),
                               ApiHabits{.contentType = habit, .contentTypeValue = "application/json; charset=utf-8"});
        awaitTask(client.getJson({}, TimeLimit::whole(5s)));
        awaitTask(client.postJson(Json::object(), TimeLimit::whole(5s)));
        // An empty parameter list leaves the query empty as well.
        QCOMPARE(server.requests().at(0).rawQuery, QByteArray());
        QCOMPARE(server.requests().at(0).hasHeader("Content-Type"), onRead);
        QCOMPARE(server.requests().at(1).header("Content-Type"),
                 onWrite ? QByteArray("application/json; charset=utf-8") : QByteArray());
    }

    // Each row pairs a rule with a status and a body. Most rules need exactly status 200 as well
    // as the right field, so a matching body on 201 or 500 is still a failure.
    void successRules_data()
    {
        QTest::addColumn<ApiSuccess>("rule");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        using S = ApiSuccess;
        QTest::newRow("success true") << S::SuccessTrue << 200 << QByteArray(R"({"success":true})") << true;
        // The flag has to be the JSON boolean; the number 1 and the text "true" are refused.
        QTest::newRow("success 1") << S::SuccessTrue << 200 << QByteArray(R"({"success":1})") << false;
        QTest::newRow("success \"true\"") << S::SuccessTrue << 200 << QByteArray(R"({"success":"true"})") << false;
        QTest::newRow("success on 201") << S::SuccessTrue << 201 << QByteArray(R"({"success":true})") << false;
        QTest::newRow("status ok") << S::StatusOk << 200 << QByteArray(R"({"status":"ok"})") << true;
        QTest::newRow("status OK") << S::StatusOk << 200 << QByteArray(R"({"status":"OK"})") << false;
        QTest::newRow("status ok on 500") << S::StatusOk << 500 << QByteArray(R"({"status":"ok"})") << false;
        QTest::newRow("status ok as a list") << S::StatusOk << 200 << QByteArray(R"({"status":["ok"]})") << false;
        // This rule needs both fields, and the two rows after it each leave one out.
        QTest::newRow("list: both") << S::StatusOkAndSuccess << 200 << QByteArray(R"({"status":"ok","success":true})")
                                    << true;
        QTest::newRow("list: success only")
            << S::StatusOkAndSuccess << 200 << QByteArray(R"({"success":true})") << false;
        QTest::newRow("list: status only") << S::StatusOkAndSuccess << 200 << QByteArray(R"({"status":"ok"})") << false;
        QTest::newRow("fault: ok") << S::OkOrSuccessTrue << 200 << QByteArray(R"({"ok":true})") << true;
        // Either field is enough: ok being false does not cancel success being true.
        QTest::newRow("fault: ok false, success true")
            << S::OkOrSuccessTrue << 200 << QByteArray(R"({"ok":false,"success":true})") << true;
        QTest::newRow("fault: neither") << S::OkOrSuccessTrue << 200 << QByteArray(R"({"ok":false})") << false;
        QTest::newRow("fault: ok on 201") << S::OkOrSuccessTrue << 201 << QByteArray(R"({"ok":true})") << false;
        QTest::newRow("packaging: ok") << S::OkTrue << 200 << QByteArray(R"({"ok":true})") << true;
        QTest::newRow("packaging: success") << S::OkTrue << 200 << QByteArray(R"({"success":true})") << false;
        QTest::newRow("packaging: ok on 500") << S::OkTrue << 500 << QByteArray(R"({"ok":true})") << false;
        QTest::newRow("any 2xx: 204") << S::Any2xx << 204 << QByteArray("{}") << true;
        QTest::newRow("any 2xx: 299") << S::Any2xx << 299 << QByteArray("{}") << true;
        // For this rule the status alone counts. 204 and 299 pass with an empty object, and 300
        // fails even though its body says success.
        QTest::newRow("any 2xx: 300") << S::Any2xx << 300 << QByteArray(R"({"success":true})") << false;
        QTest::newRow("any 2xx: 500") << S::Any2xx << 500 << QByteArray(R"({"success":true})") << false;
        // The opposite case: the body alone decides, so a 500 with success true passes.
        QTest::newRow("any status: 500") << S::SuccessTrueAnyStatus << 500 << QByteArray(R"({"success":true})") << true;
        QTest::newRow("any status: false")
            << S::SuccessTrueAnyStatus << 200 << QByteArray(R"({"success":false})") << false;
    }
    void successRules()
    {
        QFETCH(ApiSuccess, rule);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        // The parsed result is dereferenced, so every body in the table has to be a JSON object.
        QCOMPARE(isApiSuccess(replyOf(status, body), *parseJsonObject(body), rule), success);
    }

    void errorKeys_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("plainMessage");
        QTest::addColumn<bool>("emptyKeyCounts");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isKey");
        // The key wins over the message even where plain messages are allowed.
        QTest::newRow("key before message")
            << QByteArray(R"({"message_key":"k","message":"m"})") << true << false << "k" << true;
        // The text is meant to be shown as it is, so isTranslationKey() has to be false; otherwise
        // it would be looked up as a key.
        QTest::newRow("message when allowed") << QByteArray(R"({"message":"m"})") << true << false << "m" << false;
        QTest::newRow("message not allowed")
            << QByteArray(R"({"message":"m"})") << false << false << "fallback" << true;
        // With emptyKeyCounts off, an empty key is passed over and the message gets its turn.
        QTest::newRow("empty key is missing")
            << QByteArray(R"({"message_key":"","message":"m"})") << true << false << "m" << false;
        // With emptyKeyCounts on, the empty key is the result itself and the fallback is not used.
        QTest::newRow("empty key kept") << QByteArray(R"({"message_key":""})") << false << true << "" << true;
        // Null counts as missing even where an empty key would be kept.
        QTest::newRow("null key is missing")
            << QByteArray(R"({"message_key":null})") << false << true << "fallback" << true;
        // An empty message is of no use to the user, so the fallback key is taken, and it counts
        // as a translation key.
        QTest::newRow("empty message") << QByteArray(R"({"message":""})") << true << false << "fallback" << true;
        QTest::newRow("number key in its text form")
            << QByteArray(R"({"message_key":404})") << false << false << "404" << true;
        QTest::newRow("nothing") << QByteArray("{}") << true << true << "fallback" << true;
    }
    void errorKeys()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, plainMessage);
        QFETCH(bool, emptyKeyCounts);
        QFETCH(QString, text);
        QFETCH(bool, isKey);
        const ApiErrorText error = readApiError(*parseJsonObject(body), QStringLiteral("fallback"),
                                                ApiErrorKeyRule{plainMessage, emptyKeyCounts});
        QCOMPARE(error.text, text);
        QCOMPARE(error.isTranslationKey(), isKey);
    }

    void acceptedRepliesGiveTheirBody()
    {
        // On success the parsed body comes back to the caller, so it need not parse the reply
        // again.
        const Json body = acceptApiReply<ProbeApiException>(replyOf(200, R"({"success":true,"n":7})"),
                                                            ApiSuccess::SuccessTrue, QStringLiteral("probe_failed"));
        QCOMPARE(jsonInt(body, "n"), 7LL);
    }

    // Every client's exception is caught as an ApiError with the key to show.
    void refusalsThrowTheClientsException_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::newRow("server key") << 200 << QByteArray(R"({"success":false,"message_key":"locked"})") << "locked";
        // The plain message is not used here; without a message_key the caller's fallback key is
        // thrown.
        QTest::newRow("no key") << 200 << QByteArray(R"({"success":false,"message":"m"})") << "probe_failed";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "probe_failed";
        // The list holds an object with success true, but it is not unwrapped: the top level has
        // to be an object.
        QTest::newRow("a list") << 200 << QByteArray(R"([{"success":true}])") << "probe_failed";
        // The status makes this a refusal in spite of success true, yet the key is still read from
        // the body.
        QTest::newRow("success on 500") << 500 << QByteArray(R"({"success":true,"message_key":"x"})") << "x";
    }
    void refusalsThrowTheClientsException()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        try {
            acceptApiReply<ProbeApiException>(replyOf(status, body), ApiSuccess::SuccessTrue,
                                              QStringLiteral("probe_failed"));
            // Reached only if nothing was thrown. QFAIL returns from the test, so a missing
            // exception cannot pass unnoticed.
            QFAIL("expected a refusal");
        } catch (const ApiError& error) {
            // The exception is caught by its base class, as a caller handling several clients
            // would do; the cast then proves that its actual type was kept.
            QVERIFY(dynamic_cast<const ProbeApiException*>(&error));
            QCOMPARE(error.messageKey, key);
        }
    }
};

TOVRA_TEST(ApiClientTest)
#include "api_client_test.moc"
