/*
 * Clears a list of occupied machine runs through a fake server and checks what is sent, in which
 * order, and what the outcome reports. The small tests pin the pieces a pass relies on: the item
 * key, the work label and the request id with its clock part. The pass tests then script the
 * server's answers by run id, so that a slow answer, a refusal and an unreadable reply each show
 * their effect on the count of cleared runs and the last error.
 */
#include "core/admin/occupancy_clear_pass.h"
#include "core/base/clock.h"
#include "core/l10n/app_text.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Makes a clearable entry with just the fields the tests need. The arguments are read as Latin-1,
// so they should stay plain ASCII.
OccupancyActiveItem item(const char* workType, long long runId, const char* runTable)
{
    OccupancyActiveItem entry;
    entry.workType = QLatin1String(workType);
    entry.runId = runId;
    entry.runTable = QLatin1String(runTable);
    entry.clearable = true;
    return entry;
}

} // namespace

class OccupancyClearPassTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void keysKeepRunTablesApart()
    {
        QCOMPARE(occupancyItemKey(item("setup", 17, "setup_runs")), QStringLiteral("setup:17:setup_runs"));
        // Two tables may use the same type and run id, so the table name is what keeps their keys
        // from colliding.
        QVERIFY(occupancyItemKey(item("setup", 17, "setup_runs"))
                != occupancyItemKey(item("setup", 17, "sample_runs")));
    }

    void workLabels_data()
    {
        QTest::addColumn<QString>("workType");
        QTest::addColumn<QString>("label");
        QTest::newRow("setup") << "setup"
                               << "架機";
        QTest::newRow("sample") << "sample"
                                << "打樣進行中";
        QTest::newRow("production") << "production"
                                    << "生產作業";
        QTest::newRow("fault") << "fault"
                               << "機台故障";
        // A work type without a label of its own is shown as it came.
        QTest::newRow("unknown") << "rework"
                                 << "rework";
    }
    void workLabels()
    {
        QFETCH(QString, workType);
        QFETCH(QString, label);
        QCOMPARE(occupancyWorkLabel(workType), label);
    }

    void requestIdCarriesTypeRunAndClockMicroseconds()
    {
        using namespace std::chrono;
        // The fixed clock makes the id predictable: 1765700000123456 microseconds since the epoch
        // appear in full as the last part, after type and run id.
        Clock::install(std::make_unique<FixedClock>(system_clock::time_point(microseconds(1765700000123456LL))));
        QCOMPARE(occupancyClearRequestId(item("fault", 9, "machine_faults")),
                 QStringLiteral("occ_clear_fault_9_1765700000123456"));
        Clock::install(nullptr);
    }

    void clearsOneAfterAnotherAndGoesOnAfterARefusal()
    {
        ServerScene scene;
        // The run id picks the answer: run 1 succeeds but is held back, run 2 is refused with
        // status 409 and a message key, and run 3 succeeds at once.
        scene.server.on("POST", kMachineOccupancyManageApiPath, [](const FakeServer::Request& request) {
            const Json body = Json::parse(request.body.toStdString());
            if (body["run_id"] == 2) {
                return FakeServer::Response::json(R"({"success":false,"message_key":"occupancy_run_not_active"})", 409);
            }
            FakeServer::Response ok = FakeServer::Response::json(R"({"success":true})");
            // The first answer waits for the test, the third comes at once.
            ok.held = body["run_id"] == 1;
            return ok;
        });
        const MachineOccupancyManageApi api(QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW"));
        // A QCoro task starts running when it is called, so the first request is already under way
        // while the test goes on and inspects the server. The task is awaited only after the held
        // answer has been released.
        QCoro::Task<OccupancyClearOutcome> pass = runOccupancyClearPass(
            api, {item("setup", 1, "setup_runs"), item("production", 2, "production_runs"), item("fault", 3, "faults")},
            QStringLiteral("管理者清除"));
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // Each request waits for the answer before it: nothing follows the unanswered first.
        QTest::qWait(200);
        // After 200 ms the count is still one. A pass that sent its requests side by side would
        // show three here.
        QCOMPARE(scene.server.requestsTo(kMachineOccupancyManageApiPath).size(), 1);
        scene.server.releaseHeld();
        const OccupancyClearOutcome outcome = awaitTask(std::move(pass));
        // Runs 1 and 3 count, the refused run 2 does not. Its message key becomes the error text,
        // and the later success of run 3 does not wipe it.
        QCOMPARE(outcome.cleared, 2);
        QCOMPARE(outcome.lastError, appText("occupancy_run_not_active"));

        const auto requests = scene.server.requestsTo(kMachineOccupancyManageApiPath);
        QCOMPARE(requests.size(), 3);
        QSet<QString> ids;
        // Microseconds since the epoch have 16 digits from 2001 until 2286, so the digit count
        // holds for a real present-day clock. The alternation ties each work type to its own run
        // id.
        const QRegularExpression idForm(QStringLiteral("^occ_clear_(setup_1|production_2|fault_3)_\\d{16}$"));
        for (const FakeServer::Request& request : requests) {
            const Json body = Json::parse(request.body.toStdString());
            QCOMPARE(QString::fromStdString(body["clear_reason"].get<std::string>()), QStringLiteral("管理者清除"));
            // The run table serves the item key only and is not sent to the server.
            QVERIFY(!body.contains("run_table"));
            const QString id = QString::fromStdString(body["request_id"].get<std::string>());
            QVERIFY2(idForm.match(id).hasMatch(), qPrintable(id));
            ids.insert(id);
        }
        // Each request needs an id of its own; a repeated one would shrink the set below three.
        QCOMPARE(ids.size(), 3);
    }

    void aFailureWithoutKeyIsTheGenericText()
    {
        ServerScene scene;
        // An HTML page holds no message key, so the error falls back to the general clearing text.
        // The failure comes back in the outcome and not as an exception.
        scene.server.on("POST", kMachineOccupancyManageApiPath, FakeServer::Response::text("<html>busy</html>", 502));
        const MachineOccupancyManageApi api(QStringLiteral("PHPSESSID=abc"), QStringLiteral("zh-TW"));
        const OccupancyClearOutcome outcome =
            awaitTask(runOccupancyClearPass(api, {item("setup", 1, "setup_runs")}, QStringLiteral("r")));
        QCOMPARE(outcome.cleared, 0);
        QCOMPARE(outcome.lastError, appText("occupancy_clear_failed"));
    }
};

TOVRA_TEST(OccupancyClearPassTest)
#include "occupancy_clear_pass_test.moc"
