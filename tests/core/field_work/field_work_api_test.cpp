/*
 * Pins what FieldWorkApi sends for its two calls, resolve and machineStatus, and how each turns
 * replies and failures into a result or an exception. A fake server answers the one path both
 * calls post to, and the action in the body tells them apart. The table runs the same replies
 * through both calls, with outcomeOf() flattening whatever is thrown into a comparable Result. The
 * two part ways on an HTML page and on a time-out, which resolve reports under its own key while
 * machineStatus lets another failure through.
 */
#include "core/field_work/field_work_api.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

namespace {

const QString kPath = QStringLiteral("/api/field_work_api.php");

FieldWorkApi client()
{
    return FieldWorkApi(QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW"));
}

enum class Outcome { success, fieldWorkError, otherError };

// What a call ended with: success, the client's key, or another failure's kind.
struct Result {
    Outcome outcome = Outcome::success;
    QString key;
};

// Awaits the task and drops its value, so calls with different return types can share one table.
// The client's own exception is caught first to keep its key; any other standard exception becomes
// otherError with an empty key.
template <typename T>
Result outcomeOf(QCoro::Task<T>&& task)
{
    try {
        awaitTask(std::move(task));
    } catch (const FieldWorkApiException& error) {
        return {Outcome::fieldWorkError, error.messageKey};
    } catch (const std::exception&) {
        return {Outcome::otherError, {}};
    }
    return {};
}

// Any action but "resolve" runs machineStatus. The client is a local, which is enough because
// outcomeOf() awaits the task to its end before this function returns.
Result callAction(const QString& action)
{
    const FieldWorkApi api = client();
    return action == QLatin1String("resolve") ? outcomeOf(api.resolve(QStringLiteral("J1"), QStringLiteral("LATHE_01")))
                                              : outcomeOf(api.machineStatus(QStringLiteral("LATHE_01")));
}

} // namespace

// Lets Outcome be used as a column of the test table. The macro has to stand at global scope,
// hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Outcome)

class FieldWorkApiTest : public QObject {
    Q_OBJECT

private slots:
    void bodiesKeepTheirKeyOrderWithLangLast()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(R"({"ok":true})"));
        awaitTask(client().machineStatus(QStringLiteral("LATHE_01")));
        awaitTask(client().resolve(QStringLiteral("J1"), QStringLiteral("LATHE_01")));
        QCOMPARE(server.requests().size(), 2);
        // Compared byte for byte, so a changed key order fails even when the JSON means the same.
        QCOMPARE(server.requests().at(0).body,
                 QByteArray(R"({"action":"machine_status","machine_code":"LATHE_01","lang":"zh-TW"})"));
        QCOMPARE(server.requests().at(1).body,
                 QByteArray(R"({"action":"resolve","machine_code":"LATHE_01","control_no":"J1","lang":"zh-TW"})"));
        for (const FakeServer::Request& request : server.requests()) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=abc"));
        }
    }

    void repliesMapByAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("key");
        for (const char* action : {"resolve", "machine_status"}) {
            const QString name = QString::fromLatin1(action);
            // Prefixes the row's name with the action, which keeps names distinct between the two
            // passes, and fills the first column; each row below therefore starts at the status.
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(name + ": " + what)) << name;
            };
            const QString failed = QStringLiteral("nas_connection_failed");
            row("ok") << 200 << QByteArray(R"({"ok":true})") << Outcome::success << QString();
            row("success") << 200 << QByteArray(R"({"success":true})") << Outcome::success << QString();
            // Either flag is enough: a true "success" outweighs "ok":false.
            row("ok false, success true")
                << 200 << QByteArray(R"({"ok":false,"success":true})") << Outcome::success << QString();
            // The HTTP status outweighs "ok":true, yet the key in the body is still used; the next
            // row shows the general key standing in when there is none.
            row("500 with ok and a key") << 500 << QByteArray(R"({"ok":true,"message_key":"server_busy"})")
                                         << Outcome::fieldWorkError << "server_busy";
            row("500 with ok, no key") << 500 << QByteArray(R"({"ok":true})") << Outcome::fieldWorkError << failed;
            row("refusal with a number key")
                << 200 << QByteArray(R"({"ok":false,"message_key":7})") << Outcome::fieldWorkError << "7";
            // A null key counts as absent, and the message text is not taken in its place.
            row("refusal with a null key, message only")
                << 200 << QByteArray(R"({"ok":false,"message_key":null,"message":"kaputt"})") << Outcome::fieldWorkError
                << failed;
            // Only a boolean true counts as success, not the text "true".
            row("refusal with \"ok\" as text")
                << 200 << QByteArray(R"({"ok":"true"})") << Outcome::fieldWorkError << failed;
            row("blank body") << 200 << QByteArray(" \n ") << Outcome::fieldWorkError << failed;
            row("JSON list") << 200 << QByteArray("[1]") << Outcome::fieldWorkError << failed;
            // The reply passes as a success, but its "machine" is text where an object is
            // expected; that failure reaches the caller of either action without a field work key.
            row("section that is no object")
                << 200 << QByteArray(R"({"ok":true,"machine":"LATHE_01"})") << Outcome::otherError << QString();
        }
        // These two rows stand outside the loop because the same 502 page ends differently for
        // each action.
        QTest::newRow("resolve: HTML page")
            << QStringLiteral("resolve") << 502 << QByteArray("<html>Bad gateway</html>") << Outcome::fieldWorkError
            << "nas_connection_failed";
        QTest::newRow("machine_status: HTML page")
            << QStringLiteral("machine_status") << 502 << QByteArray("<html>Bad gateway</html>") << Outcome::otherError
            << QString();
    }
    void repliesMapByAction()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Outcome, outcome);
        QFETCH(QString, key);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath, FakeServer::Response::json(body, status));
        const Result result = callAction(action);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.key, key);
    }

    void aTimeOutFailsResolveButReachesTheStatusCaller()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        ScopedTimeLimitCut divisor("POST", kPath);
        ScopedTimeLimitCut::silence(server, "POST", kPath);
        Result resolved;
        // The check returns an empty text when the call timed out at kLimit, otherwise the
        // complaint that QVERIFY2 prints. callAction() catches the failure itself, so nothing is
        // thrown out of this lambda, whereas the machineStatus one below lets its exception
        // escape.
        const QString resolvePinned = ScopedTimeLimitCut::checkTimesOutAt(
            FieldWorkApi::kLimit, [&] { resolved = callAction(QStringLiteral("resolve")); }, true);
        QVERIFY2(resolvePinned.isEmpty(), qPrintable(resolvePinned));
        QCOMPARE(resolved.key, QStringLiteral("nas_connection_failed"));
        const QString statusPinned = ScopedTimeLimitCut::checkTimesOutAt(
            FieldWorkApi::kLimit, [&] { awaitTask(client().machineStatus(QStringLiteral("LATHE_01"))); });
        QVERIFY2(statusPinned.isEmpty(), qPrintable(statusPinned));
    }

    void aRefusedConnectionReachesBothCallers()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        // Closed only after its address was taken, so the calls go to a port where nothing
        // listens. Unlike a time-out, this is not turned into a key by resolve: both calls throw
        // HttpException.
        server.close();
        QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(client().resolve(QStringLiteral("J1"), QStringLiteral("A"))));
        QVERIFY_THROWS_EXCEPTION(HttpException, awaitTask(client().machineStatus(QStringLiteral("A"))));
    }

    void aStatusAnswerFallsBackToTheCodeAskedFor()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", kPath,
                  FakeServer::Response::json(R"({"ok":true,"machine":{"machine_id":"","name":null},"occupancy":null,)"
                                             R"("permissions":{"machine_fault_report":true}})"));
        const FieldWorkMachineStatus status = awaitTask(client().machineStatus(QStringLiteral("lathe_01")));
        // The reply has no machine code, an empty id and a null name; all three fall back to the
        // code asked for, in the caller's own lower case. The null occupancy reads as idle.
        QCOMPARE(status.machineCode, QStringLiteral("lathe_01"));
        QCOMPARE(status.machineId, QStringLiteral("lathe_01"));
        QCOMPARE(status.name, QStringLiteral("lathe_01"));
        QCOMPARE(status.occupancy.status, QStringLiteral("idle"));
        QVERIFY(status.canReportFault);
    }
};

TOVRA_TEST(FieldWorkApiTest)
#include "field_work_api_test.moc"
