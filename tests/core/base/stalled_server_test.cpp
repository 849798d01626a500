#include "core/net/http_client.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QTest>

#include <optional>

using namespace std::chrono_literals;

namespace {

// Sets the stall (unsets it when empty) while it lives, and puts back the one the run gave.
class ScopedStall {
public:
    explicit ScopedStall(const QByteArray& value)
        : _previous(qEnvironmentVariableIsSet(kName) ? std::optional<QByteArray>(qgetenv(kName)) : std::nullopt)
    {
        if (value.isEmpty()) {
            qunsetenv(kName);
        } else {
            qputenv(kName, value);
        }
    }
    ~ScopedStall()
    {
        if (_previous) {
            qputenv(kName, *_previous);
        } else {
            qunsetenv(kName);
        }
    }
    ScopedStall(const ScopedStall&) = delete;
    ScopedStall& operator=(const ScopedStall&) = delete;

private:
    static constexpr const char* kName = "TOVRA_TEST_STALL_MS";
    std::optional<QByteArray> _previous;
};

} // namespace

// The switch that runs the UI tests as on a loaded machine: the process sleeps right after the
// fake server takes a request whose answer is delayed.
class StalledServerTest : public QObject {
    Q_OBJECT

private slots:
    void theStallIsAWholePositiveNumberOfMillisecondsOrNone_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("stallMs");
        QTest::newRow("unset") << QByteArray() << 0;
        QTest::newRow("set") << QByteArray("700") << 700;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("-5") << 0;
        QTest::newRow("not a number") << QByteArray("long") << 0;
    }
    void theStallIsAWholePositiveNumberOfMillisecondsOrNone()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, stallMs);
        ScopedStall stall(setting);
        QCOMPARE(FakeServer::stallMs(), stallMs);
    }

    // The answer, due a moment after the request was taken, reaches the client only after the
    // stall: the process slept in between (a sleep never ends early).
    void aDelayedOrTrickledAnswerComesAfterTheStall_data()
    {
        QTest::addColumn<bool>("trickled");
        QTest::newRow("delayed") << false;
        QTest::newRow("trickled") << true;
    }
    void aDelayedOrTrickledAnswerComesAfterTheStall()
    {
        QFETCH(bool, trickled);
        constexpr int kStallMs = 300;
        ScopedStall stall(QByteArray::number(kStallMs));
        FakeServer server;
        QElapsedTimer taken;
        server.on("GET", "/slow", [&taken, trickled](const FakeServer::Request&) {
            taken.start();
            FakeServer::Response answer = FakeServer::Response::json(R"({"ok":true})");
            (trickled ? answer.trickleMs : answer.delayMs) = 1;
            return answer;
        });
        const HttpReply reply =
            awaitTask(Http::get(server.baseUrl().resolved(QUrl("/slow")), {}, TimeLimit::whole(30s)));
        QCOMPARE(reply.body, QByteArray(R"({"ok":true})"));
        QVERIFY2(taken.elapsed() >= kStallMs, qPrintable(QString::number(taken.elapsed())));
    }
};

TOVRA_TEST(StalledServerTest)
#include "stalled_server_test.moc"
