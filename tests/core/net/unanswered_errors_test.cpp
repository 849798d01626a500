/*
 * Runs one write of each of four API clients against a fake server and sorts how it ended into a
 * single word. The rows set what the server does: refuse, answer something unreadable, drop the
 * connection or stay silent until the time limit ends. Only a readable refusal may come out as
 * "refused", since it alone says that the write was not applied. The test also counts the
 * requests, so a repeated write would show.
 */
#include "core/machine_fault/machine_fault_api.h"
#include "core/outsource/outsource_order_api.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "support/await.h"
#include "support/ng_gate.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

namespace {

// How a write ended, as a screen tells it apart: "done", "refused" (an ApiError the server
// answered), "unknown" (an ApiError standing for no answer or one that cannot be read) or
// "transport" (any other failure, which leaves the outcome unknown too).
QString endOf(const QString& client)
{
    // The handlers are tried in order, so ApiError stands first, where its outcomeUnknown can be
    // read. The second one takes what else derives from std::exception.
    try {
        if (client == QLatin1String("production")) {
            awaitTask(ProductionApi(QString(), QStringLiteral("zh-TW"))
                          .completeRun(productionGate(QStringLiteral("C9")), 7, 8, ngQty(0)));
        } else if (client == QLatin1String("fault")) {
            awaitTask(MachineFaultApi(QString(), QStringLiteral("zh-TW")).clear(QStringLiteral("MILL_03")));
        } else if (client == QLatin1String("setup")) {
            awaitTask(SetupApi(QString(), QStringLiteral("zh-TW")).completeSetup(setupGate(QStringLiteral("C1")), 60));
        } else {
            // Taken for any name other than the three above, so a misspelt client in a row would
            // end up here.
            awaitTask(OutsourceOrderApi(QString()).deleteHistory(5));
        }
    } catch (const ApiError& error) {
        return error.outcomeUnknown ? QStringLiteral("unknown") : QStringLiteral("refused");
    } catch (const std::exception&) {
        return QStringLiteral("transport");
    }
    return QStringLiteral("done");
}

} // namespace

// Which failures of a write the clients mark as leaving its outcome unknown.
class UnansweredErrorsTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheServersRefusalSaysTheWriteWasNotApplied_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body"); // "silent": no answer within the limit; "reset": dropped
        QTest::addColumn<QString>("end");
        // These have to be the paths the clients post to, as the answer, the silence and the
        // request count are all set up by path.
        const QString production = QStringLiteral("/api/production_api.php");
        const QString fault = QStringLiteral("/api/machine_fault_api.php");
        const QString setup = QStringLiteral("/api/setup_api.php");
        const QString outsource = QStringLiteral("/api/outsource_order_api.php");
        QTest::newRow("production refused")
            << "production" << production << QByteArray(R"({"success":false,"message_key":"prod_timing_paused"})")
            << "refused";
        // Valid JSON, but a list has no "success" to read, so it is no refusal.
        QTest::newRow("production, no object") << "production" << production << QByteArray("[]") << "unknown";
        // A dropped connection comes through as another exception than ApiError, unlike the
        // time-outs below.
        QTest::newRow("production, reset") << "production" << production << QByteArray("reset") << "transport";
        // This client's replies say "ok" where those of the others say "success".
        QTest::newRow("fault refused") << "fault" << fault
                                       << QByteArray(R"({"ok":false,"message_key":"machine_fault_not_found"})")
                                       << "refused";
        QTest::newRow("fault, time-out") << "fault" << fault << QByteArray("silent") << "unknown";
        QTest::newRow("setup refused") << "setup" << setup
                                       << QByteArray(R"({"success":false,"message_key":"setup_not_running"})")
                                       << "refused";
        // The body is a single blank: an answer has come, but there is no JSON in it.
        QTest::newRow("setup, empty body") << "setup" << setup << QByteArray(" ") << "unknown";
        QTest::newRow("setup, time-out") << "setup" << setup << QByteArray("silent") << "unknown";
        // The refusal comes with a plain message and no message_key, and still counts as one.
        QTest::newRow("outsourcing refused")
            << "outsource" << outsource << QByteArray(R"({"success":false,"message":"已列印"})") << "refused";
        QTest::newRow("outsourcing, HTML") << "outsource" << outsource << QByteArray("<html>502</html>") << "unknown";
    }
    void onlyTheServersRefusalSaysTheWriteWasNotApplied()
    {
        QFETCH(QString, client);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, end);
        ServerScene scene;
        // Lives to the end of the test, so the shortened limit covers the call in endOf.
        std::optional<ScopedTimeLimitCut> divisor;
        if (body == "silent") {
            // Shortens the limit for a POST to this path. Without it the row would have to wait
            // out the client's full limit.
            divisor.emplace("POST", path);
            ScopedTimeLimitCut::silence(scene.server, "POST", path);
        } else {
            FakeServer::Response answer = FakeServer::Response::json(body);
            // In the "reset" row the word is set as the body too, but the answer is dropped, and
            // the row expects a transport failure.
            answer.drop = body == "reset";
            scene.server.on("POST", path, answer);
        }
        QCOMPARE(endOf(client), end);
        // A write whose outcome is unknown must not be sent a second time by itself, as the first
        // one may have been applied.
        QCOMPARE(scene.server.requestsTo(path).size(), 1);
    }
};

TOVRA_TEST(UnansweredErrorsTest)
#include "unanswered_errors_test.moc"
