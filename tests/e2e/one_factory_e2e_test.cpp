#include "core/admin/admin_api.h"
#include "core/exception/exception_api.h"
#include "core/exception/ng_summary.h"
#include "core/jobs/job_detail_data.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/net/json_read.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "core/stats/stats_api.h"
#include "core/war_room/war_room_api.h"
#include "core/war_room/war_room_records.h"
#include "support/await.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <set>

namespace {

// The drawing number of the work order the control number opens; empty when none opens.
QString drawingOfOrder(const QString& controlNo)
{
    JobDetailData detail;
    if (takeJobDetailReply(awaitTask(fetchJobDetail(controlNo, QStringLiteral("zh-TW"))), detail).has_value()
        || !detail.job) {
        return {};
    }
    return jsonText(*detail.job, "drawing_no");
}

QueryItems today(QueryItems more = {})
{
    QueryItems query{{QStringLiteral("period"), QStringLiteral("today")}};
    query.append(more);
    return query;
}

// NG today as the NG home shows it and as the NG statistics count it.
struct NgToday {
    long long homeQty = 0;
    long long homeCount = 0;
    long long statsQty = 0;
    long long statsRows = 0;
};

NgToday ngToday(const ExceptionApi& ng, const StatsApi& stats)
{
    const NgSummary home = NgSummary::fromJson(awaitTask(ng.summary()));
    const StatsReply counted = awaitTask(stats.get(QStringLiteral("ng"), today({{QStringLiteral("all"), "1"}})));
    return {home.todayQty, home.todayCount, jsonInt(*counted, "ng_qty_total"), jsonInt(*counted, "total")};
}

} // namespace

// One factory behind every module of the stand-in: what a user compares between two screens
// agrees, and a write in one module shows in the others.
class OneFactoryEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void theWarRoomShowsTheCatalogueAndTheWorkOrders()
    {
        StandIn standIn;
        const QString cookie = standInCookie("A001", "admin123");
        const WarRoomDashboard board = awaitTask(WarRoomApi(cookie, QStringLiteral("zh-TW")).dashboard());
        const std::vector<Json> catalogue = jsonObjectList(
            awaitTask(AdminApi(cookie, QStringLiteral("zh-TW")).get(QStringLiteral("machines"))), "items");
        std::set<QString> codes;
        for (const Json& machine : catalogue) {
            codes.insert(jsonText(machine, "machine_code"));
        }
        QCOMPARE(board.machines.size(), catalogue.size());
        long long counted = 0;
        for (const WarRoomMachine& machine : board.machines) {
            QVERIFY2(codes.count(machine.code), qPrintable(machine.code));
            if (machine.statusGroup != QLatin1String("disabled")) {
                ++counted;
            }
            if (!machine.controlNo.isEmpty()) {
                QCOMPARE(drawingOfOrder(machine.controlNo), machine.drawingNo);
            }
            // A machine at work names its order, an idle or disabled one none; one under a fault
            // names the order it stopped, if any.
            const std::set<QString> working{"production", "setup", "abnormal", "awaiting_resume"};
            const std::set<QString> resting{"idle", "disabled"};
            QVERIFY2(!working.count(machine.statusGroup) || !machine.controlNo.isEmpty(), qPrintable(machine.code));
            QVERIFY2(!resting.count(machine.statusGroup) || machine.controlNo.isEmpty(), qPrintable(machine.code));
        }
        const WarRoomSummary& tiles = board.summary;
        QCOMPARE(tiles.production + tiles.setup + tiles.abnormal + tiles.fault + tiles.awaitingResume + tiles.idle,
                 counted);
        const Json history = awaitTask(ProductionApi(cookie, QStringLiteral("zh-TW")).abnormalHistory({}));
        QCOMPARE(board.todayAbnormalCount, jsonInt(history, "today_abnormal_count"));
    }

    void ngTodayAgreesAndEveryRowOpensItsOwnOrder()
    {
        StandIn standIn;
        const QString cookie = standInCookie("A001", "admin123");
        const ExceptionApi ng(cookie, QStringLiteral("zh-TW"));
        const StatsApi stats(cookie, QStringLiteral("zh-TW"));
        const NgToday figures = ngToday(ng, stats);
        QCOMPARE(figures.statsQty, figures.homeQty);
        QCOMPARE(figures.statsRows, figures.homeCount);
        QVERIFY(figures.homeCount > 0);

        std::set<QString> employees;
        {
            std::lock_guard lock(standIn.server.state().mutex);
            for (const devserver::DevEmployee& employee : standIn.server.state().employees) {
                employees.insert(QString::fromStdString(employee.name));
            }
        }
        const QueryItems month{{QStringLiteral("period"), QStringLiteral("month")}, {QStringLiteral("all"), "1"}};
        const std::vector<Json> monthRows = jsonObjectList(*awaitTask(stats.get(QStringLiteral("ng"), month)), "items");
        QVERIFY(!monthRows.empty());
        for (const Json& row : monthRows) {
            QCOMPARE(drawingOfOrder(jsonText(row, "control_no")), jsonText(row, "drawing_no"));
            QVERIFY2(!row.contains("operator_name") || employees.count(jsonText(row, "operator_name")),
                     qPrintable(jsonText(row, "operator_name")));
            QVERIFY(!jsonText(row, "reason").isEmpty());
        }
        const std::vector<Json> records = jsonObjectList(awaitTask(ng.list(Json::object())), "items");
        QVERIFY(!records.empty());
        for (const Json& record : records) {
            QCOMPARE(drawingOfOrder(jsonText(record, "control_no")), jsonText(record, "drawing_no"));
        }
        const StatsReply drawings = awaitTask(
            stats.get(QStringLiteral("drawing_history"), {{QStringLiteral("period"), QStringLiteral("month")}}));
        QVERIFY(!jsonObjectList(*drawings, "items").empty());
        for (const Json& row : jsonObjectList(*drawings, "items")) {
            if (row.contains("control_no")) {
                QCOMPARE(drawingOfOrder(jsonText(row, "control_no")), jsonText(row, "drawing_no"));
            }
        }
    }

    // NG registered at a setup and a void on the NG screens count on the NG home and in the
    // statistics alike; a sample started on a free mill shows on the war room and leaves the
    // setup's offers.
    void aWriteInOneModuleShowsInTheOthers()
    {
        StandIn standIn;
        const QString cookie = standInCookie("A001", "admin123");
        const ExceptionApi ng(cookie, QStringLiteral("zh-TW"));
        const StatsApi stats(cookie, QStringLiteral("zh-TW"));
        const SetupApi setup(cookie, QStringLiteral("zh-TW"));
        const NgToday before = ngToday(ng, stats);
        const long long reason = jsonInt(awaitTask(setup.ngOptions()).front(), "id");
        const SetupPayload registered = awaitTask(setup.addNg(QStringLiteral("JC20261105-014"), QString(), reason, 3));
        long long added = 0;
        for (const Json& record : registered.ngRecords) {
            added = std::max(added, jsonInt(record, "id"));
        }
        const NgToday more = ngToday(ng, stats);
        QCOMPARE(more.homeQty, before.homeQty + 3);
        QCOMPARE(more.statsQty, more.homeQty);
        QCOMPARE(more.statsRows, before.statsRows + 1);

        awaitTask(ng.voidNg(QStringLiteral("setup"), added));
        const NgToday voided = ngToday(ng, stats);
        QCOMPARE(voided.homeQty, before.homeQty);
        QCOMPARE(voided.statsQty, voided.homeQty);
        QCOMPARE(voided.statsRows, voided.homeCount);

        const QString sample = QStringLiteral("JC20261106-018");
        const auto offered = [&] {
            QStringList codes;
            for (const SetupMachineOption& machine : awaitTask(setup.lookup(sample)).machines) {
                codes << machine.code;
            }
            return codes;
        };
        QVERIFY(offered().contains(QStringLiteral("MILL_05")));
        awaitTask(setup.startSample(sample, QStringLiteral("MILL_05")));
        QVERIFY(!offered().contains(QStringLiteral("MILL_05")));
        const WarRoomMachineDetail mill =
            awaitTask(WarRoomApi(cookie, QStringLiteral("zh-TW")).detail(QStringLiteral("MILL_05")));
        QCOMPARE(mill.statusGroup, QStringLiteral("setup"));
        QCOMPARE(jsonText(mill.controlNo), sample);
    }
};

TOVRA_TEST(OneFactoryEndToEndTest)
#include "one_factory_e2e_test.moc"
