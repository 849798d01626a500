/*
 * Checks the work order of the off-line screen from the request to the displayed time. A reply is
 * turned into a job and a sorted list of open steps, the first step to work on is chosen from that
 * list, and quantities and elapsed time are read from single steps and batches. The request tests
 * run against a scripted local server that has to be given its answer before the fetch starts.
 * Time is passed in as a fixed moment, so the durations do not depend on when the tests run.
 */
#include "core/field_work/offline_work_order.h"
#include "support/await.h"
#include "support/scoped_time_zone.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

namespace {

// Used both to script the server and to look up the recorded requests, so a fetch to another path
// would find no answer here.
const QString kDetailPath = QStringLiteral("/api/job_detail_api.php");

// The status defaults to 200, so a test that is only about the body need not name one.
HttpReply reply(const QByteArray& body, int status = 200)
{
    return HttpReply{status, {}, body};
}

// Ids are compared as text, so the number 4 in the JSON appears as "4" in the expected list.
QStringList ids(const std::vector<Json>& processes)
{
    QStringList out;
    for (const Json& process : processes) {
        out << jsonText(process, "id");
    }
    return out;
}

// 2026-12-14 12:00:00 in Taipei (04:00:00 UTC).
const Clock::TimePoint kNoonInTaipei{std::chrono::seconds(1'797'220'800LL)};

} // namespace

class OfflineWorkOrderTest : public QObject {
    Q_OBJECT
private slots:

    // Covers dropping and sorting in one reply. Ids 2 and 6 go because they are closed, one
    // through status_code and one through status, and the bare 7 goes because it is no object. The
    // order "3" sent as text counts as 3, which puts id 1 after id 3.
    void readKeepsTheOpenStepsInProcessOrder()
    {
        const OfflineWorkOrder order = OfflineWorkOrder::fromReply(reply(R"({"success":true,
            "job":{"control_no":"J1","quantity":10},
            "processes":[{"id":1,"process_order":"3"},{"id":2,"process_order":1,"status_code":"已完成"},
                         {"id":3,"process_order":2},7,{"id":4},{"id":5,"process_order":"x"},
                         {"id":6,"process_order":2,"status":"暫時結案"},{"id":7,"process_order":1.5}]})"));
        // Missing, "x" and 1.5 count as 0 and keep their order; the closed ones go.
        QCOMPARE(ids(order.processes), (QStringList{"4", "5", "7", "3", "1"}));
        QCOMPARE(jsonText(order.job, "control_no"), QStringLiteral("J1"));
        // An empty job object is enough for a valid reply, and a missing list of processes gives
        // an empty list instead of a failure.
        QVERIFY(OfflineWorkOrder::fromReply(reply(R"({"success":true,"job":{}})")).processes.empty());
    }

    // Each row breaks one condition: an acceptable HTTP status, an object as the body, success
    // being the boolean true, and a job that is an object. All of them must end in the same
    // exception type.
    void readFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body alone would be accepted, so this row fails through the status 500 only.
        QTest::newRow("500 with success") << 500 << QByteArray(R"({"success":true,"job":{}})");
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":false,"message":"找不到"})");
        QTest::newRow("success 1") << 200 << QByteArray(R"({"success":1,"job":{}})");
        QTest::newRow("no job") << 200 << QByteArray(R"({"success":true})");
        QTest::newRow("job a list") << 200 << QByteArray(R"({"success":true,"job":[]})");
        QTest::newRow("a list") << 200 << QByteArray("[1]");
        // Text that is not JSON must also surface as std::invalid_argument, so callers need no
        // separate handling for parse errors.
        QTest::newRow("HTML") << 200 << QByteArray("<html>");
    }
    void readFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, OfflineWorkOrder::fromReply(reply(body, status)));
    }

    void theReadRequest_data()
    {
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<bool>("sendsCookie");
        QTest::newRow("no cookie") << QString() << false;
        QTest::newRow("cookie") << QStringLiteral("SID=9") << true;
    }
    void theReadRequest()
    {
        QFETCH(QString, cookie);
        QFETCH(bool, sendsCookie);
        ServerScene scene;
        // The answer is registered before the fetch because the request is made while awaitTask
        // runs.
        scene.server.on("GET", kDetailPath, FakeServer::Response::json(R"({"success":true,"job":{}})"));
        awaitTask(fetchOfflineJobDetail(QStringLiteral("J 1+"), QStringLiteral("vi"), cookie));
        const FakeServer::Request request = scene.server.requestsTo(kDetailPath).first();
        // The control number holds a blank and a plus on purpose. A raw plus in a query is
        // commonly read as a blank, so it has to go out as %2B, and the blank as %20.
        QCOMPARE(request.rawQuery, QByteArray("control_no=J%201%2B&lang=vi"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Comparing the header's value is not enough: an absent Cookie and an empty one both read
        // as empty, so presence is checked separately.
        QCOMPARE(request.hasHeader("Cookie"), sendsCookie);
        QCOMPARE(request.header("Cookie"), cookie.toUtf8());
    }

    void theReadWaitsTwelveSeconds()
    {
        ServerScene scene;
        // Nothing refers to this object again, but it has to stay in scope until the check is
        // done, because it shortens the client's waiting time for this path.
        ScopedTimeLimitCut divisor("GET", kDetailPath);
        ScopedTimeLimitCut::silence(scene.server, "GET", kDetailPath);
        // The fetch runs inside the callback so that the helper can time it; it returns an empty
        // text when the limit is the expected twelve seconds, and otherwise a description.
        const QString problem = ScopedTimeLimitCut::checkTimesOutAt(std::chrono::seconds(12), [] {
            awaitTask(fetchOfflineJobDetail(QStringLiteral("J1"), QStringLiteral("zh-TW"), QString()));
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The choice falls in three stages: a step of the scope with a running batch, then a step of
    // the scope with a quantity available, then the first step in the list whatever its scope.
    void firstSelectableStep_data()
    {
        QTest::addColumn<QByteArray>("processes");
        // The scope travels as an int, which QTest can store without a meta type declaration, and
        // is cast back in the test.
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("chosen");
        const QByteArray mixed = R"([{"id":1,"process_code":"A01","available_now":5},
            {"id":2,"process_code":"A40","available_now":0},
            {"id":3,"process_code":"A50","available_now":"4"},
            {"id":4,"process_code":"A51","batches":[{"status":"已完成"},{"status_code":"進行中"}]},
            {"id":5,"process_code":"C01","available_now":2}])";
        // Step 3 comes earlier and has 4 available, but step 4 has a batch in progress and wins.
        // Step 1 is left out because A01 is machine work.
        QTest::newRow("running batch first") << mixed << int(ProcessWorkScope::area2Offline) << "4";
        QTest::newRow("available in the scope") << mixed << int(ProcessWorkScope::area1Other) << "5";
        // Step 8 is outside the scope, and step 9 is inside it with nothing available. The
        // fallback ignores the scope and takes step 8.
        QTest::newRow("nothing to work: the first open step")
            << QByteArray(R"([{"id":8,"process_code":"A01","available_now":9},{"id":9,"process_code":"A40"}])")
            << int(ProcessWorkScope::area2Offline) << "8";
        // The empty status_code hides the running status, so step 1 has no running batch and step
        // 2 is chosen for its available quantity of 1.
        QTest::newRow("a batch under status only counts when status_code is missing")
            << QByteArray(R"([{"id":1,"process_code":"A40","batches":[{"status_code":"","status":"進行中"}]},
                             {"id":2,"process_code":"A40","available_now":1}])")
            << int(ProcessWorkScope::area2Offline) << "2";
        QTest::newRow("no steps") << QByteArray("[]") << int(ProcessWorkScope::area1Other) << "";
    }
    void firstSelectableStep()
    {
        QFETCH(QByteArray, processes);
        QFETCH(int, scope);
        QFETCH(QString, chosen);
        OfflineWorkOrder order;
        // The list is filled directly, bypassing the sorting and dropping of fromReply, so the
        // order in the row is the order searched.
        order.processes = jsonObjectList(Json::parse(processes.toStdString()));
        const std::optional<Json> first = order.firstSelectableProcess(ProcessWorkScope(scope));
        // No step at all becomes an empty text, which the last row expects.
        QCOMPARE(first ? jsonText(*first, "id") : QString(), chosen);
    }

    void quantitiesReadAsIntegers_data()
    {
        QTest::addColumn<QByteArray>("process");
        QTest::addColumn<long long>("available");
        QTest::addColumn<long long>("processed");
        QTest::newRow("numbers") << QByteArray(R"({"available_now":12,"processed_qty":3})") << 12LL << 3LL;
        QTest::newRow("texts") << QByteArray(R"({"available_now":"12","processed_qty":" 3 "})") << 12LL << 3LL;
        // 2.5 gives 0 and is not rounded or cut to 2: a value that is no integer counts as no
        // quantity.
        QTest::newRow("no integers") << QByteArray(R"({"available_now":"x","processed_qty":2.5})") << 0LL << 0LL;
        QTest::newRow("missing") << QByteArray("{}") << 0LL << 0LL;
        // The number is larger than a 64-bit integer can hold and must stop at the maximum, not
        // wrap round to a negative quantity.
        QTest::newRow("beyond 64 bits saturates")
            << QByteArray(R"({"available_now":99999999999999999999})") << 9223372036854775807LL << 0LL;
    }
    void quantitiesReadAsIntegers()
    {
        QFETCH(QByteArray, process);
        QFETCH(long long, available);
        QFETCH(long long, processed);
        const Json step = parseJson(process).value();
        QCOMPARE(offlineAvailableQty(step), available);
        QCOMPARE(offlineProcessedQty(step), processed);
    }

    void elapsedTime_data()
    {
        QTest::addColumn<QString>("startedAt");
        QTest::addColumn<QString>("shown");
        // A time without seconds is read as 09:00:00, so noon is exactly three hours later.
        QTest::newRow("three hours, minutes only") << "2026-12-14 09:00"
                                                   << "03:00:00";
        QTest::newRow("seconds") << "2026-12-14 11:58:55"
                                 << "00:01:05";
        QTest::newRow("ISO form") << "2026-12-14T11:59:59"
                                  << "00:00:01";
        // From 08:00 on the 10th to noon on the 14th is 4 days and 4 hours, or 100 hours. Hours
        // run on and do not turn into days.
        QTest::newRow("100 hours") << "2026-12-10 08:00:00"
                                   << "100:00:00";
        // One second ahead of now would give -1; the result is held at zero.
        QTest::newRow("in the future") << "2026-12-14 12:00:01"
                                       << "00:00:00";
        QTest::newRow("far future, no overflow") << "9999-12-31 00:00"
                                                 << "00:00:00";
        QTest::newRow("unreadable") << "yesterday"
                                    << "00:00:00";
        // The Z is respected: 03:00 UTC is 11:00 in Taipei, one hour before noon. Read as local
        // time it would give nine hours.
        QTest::newRow("UTC stated") << "2026-12-14T03:00:00Z"
                                    << "01:00:00";
    }
    void elapsedTime()
    {
        QFETCH(QString, startedAt);
        QFETCH(QString, shown);
        const Json batch{{"started_at", toStd(startedAt)}};
        // Start times are on the server's clock, Taiwan's, whatever zone the PC is set to.
        QCOMPARE(readInEachPcZone([&batch] { return formatOfflineDuration(offlineElapsed(batch, kNoonInTaipei)); }),
                 inEachPcZone(shown));
        // Without a batch there is no start time, and the display still shows zeros.
        QCOMPARE(formatOfflineDuration(offlineElapsed(std::nullopt, kNoonInTaipei)), QStringLiteral("00:00:00"));
    }
};

TOVRA_TEST(OfflineWorkOrderTest)
#include "offline_work_order_test.moc"
