/*
 * Sends one setup write to a scripted server and checks how its ending is folded into a value
 * instead of an exception. A payload, a client error or neither may be set, and the last case
 * still yields a failure key. The fake server and its URL have to exist before the client makes
 * its call.
 */
#include "core/setup/setup_write_outcome.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/ng_gate.h"
#include "support/test_registry.h"

#include <QTest>

// A setup write's ending as a value: its payload, the client's refusal, or any other failure.
class SetupWriteOutcomeTest : public QObject {
    Q_OBJECT
private slots:
    // The payload and error columns are never both true. Both false means a failure that is not
    // the client's own error, as with a lost connection.
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("payload");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("failureKey");
        QTest::newRow("done") << QByteArray(R"({"success":true,"job":{"control_no":"C1"}})") << false << true << false
                              << "";
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message_key":"machine_occupied"})") << false
                                 << false << true << "machine_occupied";
        // Without a message_key the outcome falls back to the general save failure, yet it still
        // counts as the client's error.
        QTest::newRow("refused without a key")
            << QByteArray(R"({"success":false})") << false << false << true << "setup_save_failed";
        QTest::newRow("connection lost") << QByteArray() << true << false << false << "setup_save_failed";
        // The reply's job is no object: the read's own error, not the client's.
        QTest::newRow("unreadable payload")
            << QByteArray(R"({"success":true,"job":[1]})") << false << false << false << "setup_save_failed";
    }
    void outcomes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, drop);
        QFETCH(bool, payload);
        QFETCH(bool, error);
        QFETCH(QString, failureKey);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response response = FakeServer::Response::json(reply);
        // Set before the response is registered below; the body of a dropped reply plays no part.
        response.drop = drop;
        server.on("POST", QStringLiteral("/api/setup_api.php"), response);
        const SetupApi api(QStringLiteral("PHPSESSID=s"), QStringLiteral("zh-TW"));
        const SetupWriteOutcome outcome =
            awaitTask(awaitSetupWrite(api.addNg(setupGate(QStringLiteral("C1")), ngQty(1), ngEntry(3), {})));
        QCOMPARE(outcome.payload.has_value(), payload);
        QCOMPARE(outcome.error.has_value(), error);
        // The failure key is compared only when no payload is expected, so the empty key in the
        // first row is never checked.
        if (payload) {
            QCOMPARE(outcome.payload->job.controlNo, QStringLiteral("C1"));
        } else {
            QCOMPARE(outcome.failureKey(), failureKey);
        }
    }
};

TOVRA_TEST(SetupWriteOutcomeTest)
#include "setup_write_outcome_test.moc"
