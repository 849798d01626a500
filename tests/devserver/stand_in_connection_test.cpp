#include "dev_server.h"
#include "support/test_registry.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

// The client opens a connection for each request it queues and may send a request on one opened
// for another: a connection the stand-in closed before that request came would lose a write sent
// on it at that moment.
class StandInConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void aConnectionOpenedAheadIsServedSecondsLater()
    {
        devserver::DevServer server;
        const int port = server.start(0);
        QVERIFY(port > 0);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(socket.waitForConnected(scaledWaitMs(5000)));
        // Nothing is sent for a while, as a loaded machine's client may take that long to use it.
        QTest::qWait(3000);
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        socket.write("GET /api/health.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        QVERIFY(QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return answer.contains("\r\n\r\n") || socket.state() != QAbstractSocket::ConnectedState;
            },
            5000));
        answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
        // It still closes after its one answer.
        QVERIFY(answer.contains("Connection: close"));
    }
};

TOVRA_TEST(StandInConnectionTest)
#include "stand_in_connection_test.moc"
