/*
 * Starts a server inside the test, points the client at the port it got and checks two routes
 * through the client's own request code. The health test reads one reply; the text test loads a
 * text through AppText and then asks the language route directly. The server and the scoped
 * address are locals of each test, declared in that order, so the address goes out of scope before
 * the server it names.
 */
#include "core/l10n/app_text.h"
#include "core/net/http_client.h"
#include "core/net/json_read.h"
#include "core/net/query_encoding.h"
#include "core/net/server_config.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

using namespace std::chrono_literals;

class HealthLanguageRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // Texts are reached through static calls and can outlive a test; clearing them keeps one
    // test's load out of the next.
    void init() { AppText::clear(); }

    void healthIsOk()
    {
        devserver::DevServer server;
        const int port = server.start(0);
        QVERIFY(port > 0);
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        const HttpReply reply =
            awaitTask(Http::get(ServerConfig::endpoint(QStringLiteral("/api/health.php")), {}, TimeLimit::whole(5s)));
        QCOMPARE(reply.status, 200);
        QCOMPARE(jsonText(*parseJsonObject(reply.body), "status"), QStringLiteral("ok"));
    }

    void seededTextsReachTheClientInBothForms()
    {
        devserver::DevServer server;
        const int port = server.start(0);
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        QVERIFY(awaitTask(AppText::load(QStringLiteral("id"), {QStringLiteral("nas_connected")})));
        QCOMPARE(appText(QStringLiteral("nas_connected")), QStringLiteral("Terhubung ke server perusahaan (demo)"));

        // Asks the route itself, past AppText and in another language than the one just loaded, so
        // the Vietnamese text can only come from this reply. Both keys travel as one comma-joined
        // value.
        const QUrl chunk = withQuery(ServerConfig::endpoint(QStringLiteral("/api/language_api.php")),
                                     {{QStringLiteral("lang"), QStringLiteral("vi")},
                                      {QStringLiteral("keys"), QStringLiteral("app_title,nas_connected")}});
        const HttpReply reply = awaitTask(Http::get(chunk, {}, TimeLimit::whole(5s)));
        const Json body = *parseJsonObject(reply.body);
        QCOMPARE(jsonText(jsonMember(body, "translations"), "nas_connected"),
                 QStringLiteral("Đã kết nối máy chủ công ty (demo)"));
    }
};

TOVRA_TEST(HealthLanguageRoutesTest)
#include "health_language_routes_test.moc"
