/*
 * Checks the machine occupancy client against a fake server: the exact request bodies, the reading
 * of list replies, the time limit and the parsing of single items. occupancyOutcomeOf turns the
 * end of a call into a short text, which listReplies compares with its table. The item test needs
 * no server and calls fromJson directly.
 */
#include "core/admin/machine_occupancy_manage_api.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// "ok", "refused:<key>", "http:<kind>" or "invalid".
QString occupancyOutcomeOf(const std::function<void()>& run)
{
    // Only these three exception types are turned into text. Anything else escapes and fails the
    // test, so a new kind of failure can't pass unnoticed.
    try {
        run();
        return QStringLiteral("ok");
    } catch (const OccupancyManageException& refusal) {
        return QStringLiteral("refused:") + refusal.messageKey;
    } catch (const HttpException& failure) {
        // The kind is written as its number, so a row that expects one has to build its text from
        // the same enum value.
        return QStringLiteral("http:") + QString::number(int(failure.kind()));
    } catch (const std::invalid_argument&) {
        return QStringLiteral("invalid");
    }
}

} // namespace

class MachineOccupancyManageApiTest : public QObject {
    Q_OBJECT
private slots:
    // The language given to the constructor is added as the last key of the body. The request id
    // is the caller's own and must go out unchanged.
    void clearRunPostsItsKeysWithTheLanguageLast()
    {
        ServerScene scene;
        // The extra "ignored" key shows that unknown fields in a success reply do no harm.
        scene.server.on("POST", kMachineOccupancyManageApiPath,
                        FakeServer::Response::json(R"({"success":true,"ignored":[1]})"));
        const MachineOccupancyManageApi api(QStringLiteral("PHPSESSID=abc"), QStringLiteral("vi"));
        awaitTask(
            api.clearRun(QStringLiteral("setup"), 17, QStringLiteral("occ_clear_setup_17_1"), QStringLiteral("卡住")));
        const auto requests = scene.server.requestsTo(kMachineOccupancyManageApiPath);
        QCOMPARE(requests.size(), 1);
        // A byte comparison, so it fixes the order of the keys and that run_id goes out as a
        // number.
        QCOMPARE(
            requests.first().body,
            QByteArray(R"({"action":"clear_run","work_type":"setup","run_id":17,"request_id":"occ_clear_setup_17_1",)"
                       R"("clear_reason":"卡住","lang":"vi"})"));
        QCOMPARE(requests.first().header("Cookie"), QByteArray("PHPSESSID=abc"));
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
    }

    void listReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("no items") << 200 << QByteArray(R"({"success":true})") << "ok:0";
        QTest::newRow("null items") << 200 << QByteArray(R"({"success":true,"items":null})") << "ok:0";
        // The 5 is no object and is skipped, so one item is left of two. A value that is no list
        // at all, as in the next row, throws std::invalid_argument instead.
        QTest::newRow("a number is skipped")
            << 200 << QByteArray(R"({"success":true,"items":[5,{"run_id":"17"}]})") << "ok:1";
        QTest::newRow("items not a list") << 200 << QByteArray(R"({"success":true,"items":"x"})") << "invalid";
        QTest::newRow("409 keyed") << 409 << QByteArray(R"({"message_key":"occupancy_run_busy"})")
                                   << "refused:occupancy_run_busy";
        // An empty key is passed on as it is; only a missing key gets the default
        // occupancy_clear_failed, even though this call just lists.
        QTest::newRow("empty key passes") << 200 << QByteArray(R"({"success":false,"message_key":""})") << "refused:";
        QTest::newRow("refused unnamed") << 200 << QByteArray(R"({"success":false})")
                                         << "refused:occupancy_clear_failed";
        // A blank body and a list body are refusals with the connection key, while text that is no
        // JSON, as in the last row, surfaces as an HttpException.
        QTest::newRow("empty body") << 200 << QByteArray(" ") << "refused:nas_connection_failed";
        QTest::newRow("list body") << 200 << QByteArray("[]") << "refused:nas_connection_failed";
        QTest::newRow("html") << 500 << QByteArray("<html>")
                              << "http:" + QString::number(int(HttpException::Kind::BadBody));
    }
    void listReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ServerScene scene;
        scene.server.on("POST", kMachineOccupancyManageApiPath, FakeServer::Response::json(body, status));
        const MachineOccupancyManageApi api(QStringLiteral("c=1"), QStringLiteral("zh-TW"));
        // Kept outside the lambda because occupancyOutcomeOf runs functions that return nothing.
        // It is added to the text only after "ok", so an empty list reads "ok:0".
        std::size_t count = 0;
        QString result = occupancyOutcomeOf([&] { count = awaitTask(api.listActive()).size(); });
        if (result == QLatin1String("ok")) {
            result += QStringLiteral(":") + QString::number(count);
        }
        QCOMPARE(result, outcome);
        // The request is checked in every row, failures included, since it must not depend on the
        // reply.
        QCOMPARE(scene.server.requestsTo(kMachineOccupancyManageApiPath).first().body,
                 QByteArray(R"({"action":"list_active","lang":"zh-TW"})"));
    }

    void aTimeOutIsNoOccupancyFailure()
    {
        ServerScene scene;
        // Has to stay alive during the call below. The path is then silenced, so that no reply can
        // end the wait before the time limit does.
        ScopedTimeLimitCut divisor("POST", kMachineOccupancyManageApiPath);
        ScopedTimeLimitCut::silence(scene.server, "POST", kMachineOccupancyManageApiPath);
        const MachineOccupancyManageApi api(QStringLiteral("c=1"), QStringLiteral("zh-TW"));
        // Gives back a description of what went wrong, empty if nothing did, which QVERIFY2 then
        // prints as the failure message.
        const QString fault = ScopedTimeLimitCut::checkTimesOutAt(MachineOccupancyManageApi::kLimit,
                                                                  [&] { awaitTask(api.listActive()); });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void itemsReadTheirFieldsLeniently()
    {
        // Mixed types on purpose: text "17" becomes the number 17, the number 5 becomes the text
        // "5", and null becomes empty text. Flags are strict, so "1" and 1 both read as false.
        const OccupancyActiveItem full = OccupancyActiveItem::fromJson(Json::parse(
            R"({"work_type":"production","run_table":"production_runs","run_id":"17","machine_code":5,)"
            R"("machine_name":"車床一","control_no":"C-1","drawing_no":null,"process_name":"車削","operator_name":"王",)"
            R"("started_at":"2026-12-14 08:00:00","clearable":true,"is_fault":"1","suggest_clear":1,)"
            R"("anomaly_flags":[1,"stale"]})"));
        QCOMPARE(full.runId, 17LL);
        QCOMPARE(full.machineCode, QStringLiteral("5"));
        QCOMPARE(full.drawingNo, QString());
        QCOMPARE(full.startedAt, QStringLiteral("2026-12-14 08:00:00"));
        QVERIFY(full.clearable);
        QVERIFY(!full.isFault);
        QVERIFY(!full.suggestClear);
        QCOMPARE(full.anomalyFlags, (QStringList{"1", "stale"}));
        // A run id that is missing or not written as a whole number gives 0 and does not throw.
        // This holds for the text "12.0" and for the floating-point 12.0 alike, so 0 stands for no
        // usable id.
        QCOMPARE(OccupancyActiveItem::fromJson(Json::object()).runId, 0LL);
        QCOMPARE(OccupancyActiveItem::fromJson(Json{{"run_id", "12.0"}}).runId, 0LL);
        QCOMPARE(OccupancyActiveItem::fromJson(Json{{"run_id", 12.0}}).runId, 0LL);
        QVERIFY(OccupancyActiveItem::fromJson(Json{{"anomaly_flags", nullptr}}).anomalyFlags.isEmpty());
    }
};

// The moc include has to follow the class, because its Q_OBJECT stands in a source file.
TOVRA_TEST(MachineOccupancyManageApiTest)
#include "machine_occupancy_manage_api_test.moc"
