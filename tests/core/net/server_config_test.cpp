/*
 * Checks which server addresses are accepted and how an endpoint is put together from the address
 * in force. That address is shared state: the second test replaces it and has to put the earlier
 * one back.
 */
#include "core/net/server_config.h"
#include "support/test_registry.h"

#include <QTest>

class ServerConfigTest : public QObject {
    Q_OBJECT
private slots:
    void acceptsHttpsAndLoopbackOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://erp.example.com" << true;
        QTest::newRow("https with path") << "https://erp.example.com/base" << true;
        QTest::newRow("plain http") << "http://erp.example.com" << false;
        QTest::newRow("loopback v4") << "http://127.0.0.1:8765" << true;
        QTest::newRow("loopback name") << "http://localhost:8765" << true;
        QTest::newRow("loopback v6") << "http://[::1]:8765" << true;
        // A private network address is not loopback, so plain http is refused for it as for a
        // public host.
        QTest::newRow("private lan over http") << "http://192.168.1.5" << false;
        // Refused for the user info in it, although the scheme is https.
        QTest::newRow("user info") << "https://user:pw@erp.example.com" << false;
        QTest::newRow("ftp") << "ftp://erp.example.com" << false;
        QTest::newRow("garbage") << "not a url" << false;
    }
    void acceptsHttpsAndLoopbackOnly()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(ServerConfig::isAcceptableBaseUrl(QUrl(url)), accepted);
    }

    void endpointJoinsThePath()
    {
        // Kept for the last step, so that tests run later find the address they started with.
        const QUrl before = ServerConfig::baseUrl();
        // The base ends in a slash and the path begins with one; the result has a single slash and
        // keeps /tovra. Plain URL resolution would drop /tovra, as a path with a leading slash
        // replaces that of the base.
        QVERIFY(ServerConfig::setBaseUrl(QStringLiteral("https://erp.example.com/tovra/")));
        QCOMPARE(ServerConfig::endpoint(QStringLiteral("/api/health.php")).toString(),
                 QStringLiteral("https://erp.example.com/tovra/api/health.php"));
        // A refused address changes nothing: the host checked next is that of the earlier call.
        QVERIFY(!ServerConfig::setBaseUrl(QStringLiteral("http://erp.example.com")));
        QCOMPARE(ServerConfig::baseUrl().host(), QStringLiteral("erp.example.com"));
        QVERIFY(ServerConfig::setBaseUrl(before.toString()));
    }
};

TOVRA_TEST(ServerConfigTest)
#include "server_config_test.moc"
