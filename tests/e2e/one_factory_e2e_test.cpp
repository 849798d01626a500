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
#include "local_time.h"
#include "support/await.h"
#include "support/ng_gate.h"
#include "support/seed_times.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The drawing number of the work order the control number opens; empty when none opens.
QString drawingOfOrder(const QString& controlNo)
{
    JobDetailData detail;
    // A value from takeJobDetailReply means failure here, so only an empty result together with a
    // job goes on. Both failures give the same empty text, which then differs from any drawing
    // number the caller expects.
    if (takeJobDetailReply(awaitTask(fetchJobDetail(controlNo, QStringLiteral("zh-TW"))), detail).has_value()
        || !detail.job) {
        return {};
    }
    return jsonText(*detail.job, "drawing_no");
}

// Builds the query for the current day: the period comes first and the caller's extra items are
// appended to it.
QueryItems today(QueryItems more = {})
{
    QueryItems query{{QStringLiteral("period"), QStringLiteral("today")}};
    query.append(more);
    return query;
}

// NG today as the NG home shows it and as the NG statistics count it.
struct NgToday {
    // Quantities count pieces, while homeCount and statsRows count records: registering 3 pieces
    // once moves a quantity by 3 and statsRows by 1.
    long long homeQty = 0;
    long long homeCount = 0;
    long long statsQty = 0;
    long long statsRows = 0;
};

NgToday ngToday(const ExceptionApi& ng, const StatsApi& stats)
{
    // The home and the statistics are read by two requests, one after the other, so nothing may be
    // written between them if the figures are to be compared.
    const NgSummary home = NgSummary::fromJson(awaitTask(ng.summary()));
    const StatsReply counted = awaitTask(stats.get(QStringLiteral("ng"), today({{QStringLiteral("all"), "1"}})));
    // The values follow the order of NgToday's fields: home pieces, home records, statistics
    // pieces, statistics rows. Reordering the struct without this line would swap figures
    // silently, as they share one type.
    return {home.todayQty, home.todayCount, jsonInt(*counted, "ng_qty_total"), jsonInt(*counted, "total")};
}

// The stand-in's lathe and mill orders; `producing` keeps only those with production stages.
QStringList machineOrders(StandIn& standIn, bool producing)
{
    // The lock lasts until the function returns. The result holds its own strings, so callers can
    // loop over it and send requests without the mutex.
    std::lock_guard lock(standIn.server.state().mutex);
    QStringList orders;
    for (const auto& [controlNo, work] : standIn.server.state().machineWork.items()) {
        const Json& production = work.value("production", Json::object());
        // An order without a production object reads as one with no stages, so it is dropped when
        // producing is true and kept when it is false.
        if (!producing || !production.value("stages", Json::array()).empty()) {
            orders << QString::fromStdString(controlNo);
        }
    }
    return orders;
}

// Why the production's figures do not add up; empty when they do. A run's NG is the sum of its
// records when it has any, a stage's the sum of its runs' records, running or completed, its good
// pieces its completed runs' and its processed pieces theirs and its running run's NG, and what it
// can make what the stage before made good (the first: the order) less what its completed runs
// processed and what its running run is to make.
QString productionFiguresAmiss(const ProductionPayload& payload)
{
    // A run without records has no key here. The checks below need that difference, so they ask
    // count() before using operator[], which would add a zero entry.
    std::map<long long, long long> runNg;
    for (const Json& record : payload.ngRecords) {
        runNg[jsonInt(record, "production_run_id")] += jsonInt(record, "quantity");
    }
    // The pieces the current stage can draw on: the order's quantity for the first stage, then the
    // good pieces of the stage just checked.
    long long source = payload.job.quantity;
    for (const ProductionStageInfo& stage : payload.stages) {
        const QString where = payload.job.controlNo + QStringLiteral(" stage %1: ").arg(stage.stageNo);
        long long good = 0;
        long long processed = 0;
        long long ng = 0;
        for (const ProductionRunInfo& run : stage.completedRuns) {
            // A completed run without any records is not compared; its own NG figure is taken as
            // it stands and still enters the stage's sum.
            if (runNg.count(run.id) && run.ngQty != runNg[run.id]) {
                return where
                    + QStringLiteral("run %1 NG %2, its records %3").arg(run.id).arg(run.ngQty).arg(runNg[run.id]);
            }
            // Good pieces must be exactly processed less NG: a run that processed 60 with 2 NG
            // must show 58.
            if (run.goodQty != run.processedQty - run.ngQty) {
                return where
                    + QStringLiteral("run %1 good %2 of %3 less %4")
                          .arg(run.id)
                          .arg(run.goodQty)
                          .arg(run.processedQty)
                          .arg(run.ngQty);
            }
            good += run.goodQty;
            processed += run.processedQty;
            ng += run.ngQty;
        }
        // Kept before the running run's NG is added to processed. Those pieces are already part of
        // the run's planned quantity, which is subtracted on its own below, so using processed
        // there would take them off twice.
        const long long counted = processed;
        if (stage.activeRun) {
            // Unlike a completed run, a running run without records is compared too, and must show
            // an NG of 0.
            const long long runningNg = runNg.count(stage.activeRun->id) ? runNg[stage.activeRun->id] : 0;
            if (stage.activeRun->ngQty != runningNg) {
                return where
                    + QStringLiteral("running run NG %1, its records %2").arg(stage.activeRun->ngQty).arg(runningNg);
            }
            // The running run adds only its NG to the stage's processed pieces and nothing to the
            // good ones, which wait until it completes.
            processed += runningNg;
            ng += runningNg;
        }
        if (stage.ngQty != ng) {
            return where + QStringLiteral("NG %1, its runs' %2").arg(stage.ngQty).arg(ng);
        }
        if (stage.goodQty != good || stage.processedQty != processed) {
            return where
                + QStringLiteral("good %1 / processed %2, its runs %3 / %4")
                      .arg(stage.goodQty)
                      .arg(stage.processedQty)
                      .arg(good)
                      .arg(processed);
        }
        const long long running = stage.activeRun ? stage.activeRun->plannedQty : 0;
        // With an order of 100, completed runs that processed 60 with 2 NG and a running run
        // planned for 30 with 1 NG, the stage shows processed 61, NG 3 and available 100 - 60 - 30
        // = 10. A negative remainder counts as 0.
        if (stage.availableQty != std::max(0LL, source - counted - running)) {
            return where
                + QStringLiteral("available %1 of %2 less %3 and %4")
                      .arg(stage.availableQty)
                      .arg(source)
                      .arg(counted)
                      .arg(running);
        }
        // Hands the good pieces on, 58 in the example above, so payload.stages has to be in
        // working order. The figure was compared with the runs' sum just before, so a wrong one
        // does not reach the next stage.
        source = stage.goodQty;
    }
    return {};
}

// Why the order's setup NG figures do not add up: the work-order detail's "架機不良" and its lathe
// or mill process's, against the setup's records and the NG module's; empty when they agree.
QString setupNgFiguresAmiss(const QString& controlNo, const std::vector<Json>& ngModuleRecords)
{
    JobDetailData detail;
    // Same reading as in drawingOfOrder: a returned value or an absent job ends the check, here
    // with a text that makes the caller fail.
    if (takeJobDetailReply(awaitTask(fetchJobDetail(controlNo, QStringLiteral("zh-TW"))), detail).has_value()
        || !detail.job) {
        return controlNo + QStringLiteral(": no detail");
    }
    long long recorded = 0;
    // An order without a setup gives an empty list, so its recorded sum stays 0 and the other two
    // figures must be 0 as well.
    for (const Json& record : detail.setup ? detail.setup->ngRecords : std::vector<Json>()) {
        recorded += jsonInt(record, "quantity");
    }
    long long listed = 0;
    for (const Json& record : ngModuleRecords) {
        // The NG module's list spans orders and kinds of NG, so both the control number and the
        // type are matched. The caller fetches it once and passes it in, which saves a request for
        // each order.
        if (jsonText(record, "control_no") == controlNo && jsonText(record, "ng_type") == QLatin1String("setup")) {
            listed += jsonInt(record, "quantity");
        }
    }
    const long long shown = jsonInt(*detail.job, "setup_ng_qty");
    // The job's figure is compared with both sums, so agreement here means that all three are
    // equal.
    if (shown != recorded || shown != listed) {
        return controlNo
            + QStringLiteral(": setup NG %1, its records %2, the NG list %3").arg(shown).arg(recorded).arg(listed);
    }
    for (const auto& process : detail.processes) {
        // Only a process that has a production is compared; the others may carry a different setup
        // NG figure without being reported.
        if (detail.productionForProcess(*process) && jsonInt(*process, "setup_ng_qty") != shown) {
            return controlNo + QStringLiteral(": the process's setup NG %1").arg(jsonInt(*process, "setup_ng_qty"));
        }
    }
    return {};
}

} // namespace

// One factory behind every module of the stand-in: what a user compares between two screens
// agrees, and a write in one module shows in the others.
class OneFactoryEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    // Reads the war room's dashboard and the administration's machine catalogue with one cookie
    // and matches them machine by machine, then checks the summary tiles against the same
    // machines.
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
        // Equal sizes together with the membership test in the loop mean that both lists name the
        // same machines, provided the board repeats no code.
        QCOMPARE(board.machines.size(), catalogue.size());
        long long counted = 0;
        for (const WarRoomMachine& machine : board.machines) {
            QVERIFY2(codes.count(machine.code), qPrintable(machine.code));
            // Disabled machines belong to none of the summary tiles, so they are left out of the
            // count that the tiles must add up to.
            if (machine.statusGroup != QLatin1String("disabled")) {
                ++counted;
            }
            if (!machine.controlNo.isEmpty()) {
                // Opening the order by its control number must lead to the drawing the board shows
                // for that machine.
                QCOMPARE(drawingOfOrder(machine.controlNo), machine.drawingNo);
            }
            // A machine at work names its order, an idle or disabled one none; one under a fault
            // names the order it stopped, if any.
            const std::set<QString> working{"production", "setup", "abnormal", "awaiting_resume"};
            // The fault group is in neither set, so a machine under a fault passes with or without
            // an order.
            const std::set<QString> resting{"idle", "disabled"};
            // Each test reads as "if the group is in the set, then": a machine outside the set
            // passes at once, and the machine's code is printed when the condition fails.
            QVERIFY2(!working.count(machine.statusGroup) || !machine.controlNo.isEmpty(), qPrintable(machine.code));
            QVERIFY2(!resting.count(machine.statusGroup) || machine.controlNo.isEmpty(), qPrintable(machine.code));
        }
        // The tiles must cover each machine that is not disabled exactly once. A machine in a
        // group without a tile, or one counted under two tiles, breaks the sum.
        const WarRoomSummary& tiles = board.summary;
        QCOMPARE(tiles.production + tiles.setup + tiles.abnormal + tiles.fault + tiles.awaitingResume + tiles.idle,
                 counted);
        const Json history = awaitTask(ProductionApi(cookie, QStringLiteral("zh-TW")).abnormalHistory({}));
        QCOMPARE(board.todayAbnormalCount, jsonInt(history, "today_abnormal_count"));
    }

    // Compares the day's NG totals first, then follows the control number of the month's
    // statistics rows, the NG list and the drawing history to the work order and compares the
    // drawing numbers.
    void ngTodayAgreesAndEveryRowOpensItsOwnOrder()
    {
        StandIn standIn;
        const QString cookie = standInCookie("A001", "admin123");
        const ExceptionApi ng(cookie, QStringLiteral("zh-TW"));
        const StatsApi stats(cookie, QStringLiteral("zh-TW"));
        const NgToday figures = ngToday(ng, stats);
        QCOMPARE(figures.statsQty, figures.homeQty);
        QCOMPARE(figures.statsRows, figures.homeCount);
        // Two modules that both show nothing would also agree, so the day has to hold at least one
        // NG record for the comparison to mean something.
        QVERIFY(figures.homeCount > 0);

        // The names are copied out in a block of their own, so that the mutex is released before
        // the requests that follow.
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
            // A row may leave the operator out, but a name that is given must belong to one of the
            // server's employees.
            QVERIFY2(!row.contains("operator_name") || employees.count(jsonText(row, "operator_name")),
                     qPrintable(jsonText(row, "operator_name")));
            QVERIFY(!jsonText(row, "reason").isEmpty());
        }
        const std::vector<Json> records = jsonObjectList(awaitTask(ng.list(Json::object())), "items");
        // An empty list would skip the loop and pass without comparing a single record.
        QVERIFY(!records.empty());
        for (const Json& record : records) {
            QCOMPARE(drawingOfOrder(jsonText(record, "control_no")), jsonText(record, "drawing_no"));
        }
        // The last 30 days hold seeded setups whatever the day of the month.
        const StatsReply drawings = awaitTask(
            stats.get(QStringLiteral("drawing_history"),
                      {{QStringLiteral("period"), QStringLiteral("custom")},
                       {QStringLiteral("date_from"),
                        QString::fromStdString(devserver::localTimeAgo(29 * 24 * 3600).substr(0, 10))},
                       {QStringLiteral("date_to"), QString::fromStdString(devserver::localTimeAgo(0).substr(0, 10))}}));
        // The window runs from 29 days back to today, which is 30 dates with both ends counted.
        // The first 10 characters of each local time serve as its date.
        QVERIFY(!jsonObjectList(*drawings, "items").empty());
        for (const Json& row : jsonObjectList(*drawings, "items")) {
            // Rows without a control number have no order to open and are passed over.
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
        // Which reason is used does not matter here, so the first one serves; front() needs the
        // list to have at least one.
        const long long reason = jsonInt(awaitTask(setup.ngOptions()).front(), "id");
        const SetupPayload registered =
            awaitTask(setup.addNg(setupGate(QStringLiteral("JC20261105-014")), ngQty(3), ngEntry(reason), QString()));
        // addNg returns the setup with its whole list of records, not the new record alone. The
        // highest id is taken as the new one, which relies on ids growing with each registration.
        long long added = 0;
        for (const Json& record : registered.ngRecords) {
            added = std::max(added, jsonInt(record, "id"));
        }
        const NgToday more = ngToday(ng, stats);
        // The registration of 3 pieces adds 3 to the quantities and a single row to the
        // statistics.
        QCOMPARE(more.homeQty, before.homeQty + 3);
        QCOMPARE(more.statsQty, more.homeQty);
        QCOMPARE(more.statsRows, before.statsRows + 1);

        awaitTask(ng.voidNg(setupGate(QStringLiteral("JC20261105-014")),
                            setupRecord(QStringLiteral("JC20261105-014"), added)));
        const NgToday voided = ngToday(ng, stats);
        // The void must take the 3 pieces off again, on the home and in the statistics, leaving
        // the home at its starting quantity.
        QCOMPARE(voided.homeQty, before.homeQty);
        QCOMPARE(voided.statsQty, voided.homeQty);
        QCOMPARE(voided.statsRows, voided.homeCount);

        const QString sample = QStringLiteral("JC20261106-018");
        // Looks the setup up afresh at each call, so the same question can be asked before and
        // after the sample starts.
        const auto offered = [&] {
            QStringList codes;
            for (const SetupMachineOption& machine : awaitTask(setup.lookup(sample)).machines) {
                codes << machine.code;
            }
            return codes;
        };
        // The mill has to be on offer first; otherwise its absence after the start would prove
        // nothing.
        QVERIFY(offered().contains(QStringLiteral("MILL_05")));
        awaitTask(setup.startSample(sample, QStringLiteral("MILL_05")));
        QVERIFY(!offered().contains(QStringLiteral("MILL_05")));
        const WarRoomMachineDetail mill =
            awaitTask(WarRoomApi(cookie, QStringLiteral("zh-TW")).detail(QStringLiteral("MILL_05")));
        // The group and the control number are both compared, so the mill must be shown in setup
        // for this very order.
        QCOMPARE(mill.statusGroup, QStringLiteral("setup"));
        QCOMPARE(jsonText(mill.controlNo), sample);
    }
    // What a later stage offers is what the earlier one made good and it has not processed: a
    // completion feeds it and a void of the earlier stage's NG gives it those pieces back.
    void aLaterStageMakesWhatTheEarlierMadeGood()
    {
        StandIn standIn;
        const ProductionApi api(standInCookie("A001", "admin123"), QStringLiteral("zh-TW"));
        // The seeded orders must add up before anything is written, so that a later mismatch can
        // be put down to the writes below.
        for (const QString& controlNo : machineOrders(standIn, true)) {
            const QString amiss = productionFiguresAmiss(awaitTask(api.lookup(controlNo)));
            QVERIFY2(amiss.isEmpty(), qPrintable(amiss));
        }
        const QString order = QStringLiteral("JC20261105-033");
        const ProductionPayload before = awaitTask(api.lookup(order));
        // The two are equal only while the second stage has processed nothing and has no running
        // run, which lets the checks below compare its offer directly with the first stage's good
        // pieces.
        QCOMPARE(before.stages[1].availableQty, before.stages[0].goodQty);
        const long long reason = jsonInt(awaitTask(api.ngOptions()).front(), "id");
        const ProductionPayload registered =
            awaitTask(api.addNg(productionGate(order), ngQty(3), ngEntry(reason, 603), QString()));
        // The running run's NG is its stage's at once; the pieces it made good are not yet counted.
        QCOMPARE(registered.stages[0].ngQty, before.stages[0].ngQty + 3);
        // Exactly 3 means that the run had no NG before this registration, so the seeded run 603
        // must start without any.
        QCOMPARE(registered.stages[0].activeRun->ngQty, 3LL);
        QCOMPARE(registered.stages[0].goodQty, before.stages[0].goodQty);
        QCOMPARE(registered.stages[1].availableQty, before.stages[1].availableQty);
        // Taken from the earlier reply, because the run is no longer the stage's active one after
        // it completes.
        const long long processed = before.stages[0].activeRun->plannedQty;
        // The 3 given here are the pieces already registered, not 3 more. With 50 pieces
        // processed, the stage's good pieces rise by 47.
        const ProductionPayload done = awaitTask(api.completeRun(productionGate(order), 603, processed, ngQty(3)));
        QVERIFY2(productionFiguresAmiss(done).isEmpty(), qPrintable(productionFiguresAmiss(done)));
        QCOMPARE(done.stages[0].productionStatus, QStringLiteral("completed"));
        QCOMPARE(done.stages[0].goodQty, before.stages[0].goodQty + processed - 3);
        QCOMPARE(done.stages[1].availableQty, done.stages[0].goodQty);
        QVERIFY(done.stages[1].availableQty <= done.job.quantity);
        try {
            // Asks for a single piece more than is available. The start has to throw; if it
            // returns, QFAIL ends the test, and an exception of another type is not caught here.
            awaitTask(api.startRun(order, 2, 1, done.stages[1].availableQty + 1));
            QFAIL("a start beyond what the first stage made good went through");
        } catch (const ProductionApiException& refused) {
            QCOMPARE(refused.messageKey, QStringLiteral("prod_qty_exceeds_available"));
        }

        const ExceptionApi ng(standInCookie("A001", "admin123"), QStringLiteral("zh-TW"));
        // Walks the records of the earlier reply, which the voids do not change, and voids those
        // of run 603.
        for (const Json& record : done.ngRecords) {
            if (jsonInt(record, "production_run_id") == 603) {
                awaitTask(ng.voidNg(productionGate(QStringLiteral("JC20261105-033")),
                                    productionRecord(QStringLiteral("JC20261105-033"), jsonInt(record, "id"))));
            }
        }
        const ProductionPayload voided = awaitTask(api.lookup(order));
        QVERIFY2(productionFiguresAmiss(voided).isEmpty(), qPrintable(productionFiguresAmiss(voided)));
        QCOMPARE(voided.stages[0].ngQty, before.stages[0].ngQty);
        // With the NG gone, the completed run counts as good in full: the 3 pieces taken off at
        // completion come back, and the next stage is offered them too.
        QCOMPARE(voided.stages[0].goodQty, before.stages[0].goodQty + processed);
        QCOMPARE(voided.stages[1].availableQty, voided.stages[0].goodQty);
    }

    // Every NG figure is the sum of its standing records, on every order, before and after a
    // void of a setup and of a production record.
    void everyNgFigureIsTheSumOfItsRecords()
    {
        StandIn standIn;
        const QString cookie = standInCookie("A001", "admin123");
        const ExceptionApi ng(cookie, QStringLiteral("zh-TW"));
        const ProductionApi production(cookie, QStringLiteral("zh-TW"));
        // Fetches the NG list anew at each call and uses it for all orders of that pass, so the
        // second pass sees the voids.
        const auto allAddUp = [&] {
            const std::vector<Json> records = jsonObjectList(awaitTask(ng.list(Json::object())), "items");
            // Setup figures are checked on every lathe and mill order, production figures only on
            // those that have stages to look up.
            for (const QString& controlNo : machineOrders(standIn, false)) {
                const QString amiss = setupNgFiguresAmiss(controlNo, records);
                QVERIFY2(amiss.isEmpty(), qPrintable(amiss));
            }
            for (const QString& controlNo : machineOrders(standIn, true)) {
                const QString amiss = productionFiguresAmiss(awaitTask(production.lookup(controlNo)));
                QVERIFY2(amiss.isEmpty(), qPrintable(amiss));
            }
        };
        allAddUp();
        // A failing QVERIFY2 inside the lambda leaves only the lambda, so the slot has to ask for
        // itself whether to stop.
        if (QTest::currentTestFailed()) {
            return;
        }
        // An order without setup records reads none.
        QCOMPARE(setupNgFiguresAmiss(QStringLiteral("JC20261020-001"), {}), QString());

        const ProductionPayload faulted = awaitTask(production.lookup(QStringLiteral("JC20261105-034")));
        long long standing = 0;
        for (const Json& record : faulted.ngRecords) {
            // Voided records are passed over. If several still stand on run 604, the last one is
            // used; a standing of 0 means that none was found, which the check below turns into a
            // failure.
            if (!jsonFlag(record, "is_voided", FlagRule::TrueOnly) && jsonInt(record, "production_run_id") == 604) {
                standing = jsonInt(record, "id");
            }
        }
        QVERIFY(standing > 0);
        awaitTask(ng.voidNg(productionGate(QStringLiteral("JC20261105-034")),
                            productionRecord(QStringLiteral("JC20261105-034"), standing)));
        awaitTask(
            ng.voidNg(setupGate(QStringLiteral("JC20261105-014")), setupRecord(QStringLiteral("JC20261105-014"), 101)));
        // The second pass finds figures that kept their old value when a record under them was
        // voided.
        allAddUp();
    }

    // Nothing the stand-in holds happened after its now or before what it depends on, and
    // today's statistics list no setup finishing later than now, at every hour of the day.
    void noRecordIsDatedAfterNowOrBeforeWhatItDependsOn_data() { addFactoryHourRows(); }

    void noRecordIsDatedAfterNowOrBeforeWhatItDependsOn()
    {
        QFETCH(long long, startsAt);
        // The server's clock starts at the row's time, so the seeded records are laid out around
        // that hour and not around the machine's own clock.
        StandIn standIn(startsAt);
        {
            // The block ends the lock before the statistics are requested. The mismatches are
            // joined into one message, one to a line, so a failure names more than the first.
            std::lock_guard lock(standIn.server.state().mutex);
            const QStringList wrong = timesOutOfOrder(standIn.server.state(), standIn.server.now());
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        }
        const StatsApi stats(standInCookie("A001", "admin123"), QStringLiteral("zh-TW"));
        for (const char* period : {"today", "month"}) {
            const StatsReply drawings = awaitTask(stats.get(QStringLiteral("drawing_history"),
                                                            {{QStringLiteral("period"), QString::fromLatin1(period)}}));
            // Read after the reply has arrived. A setup that finished just before the server
            // answered is then still not later than now.
            const long long now = standIn.server.now();
            for (const Json& row : jsonObjectList(*drawings, "items")) {
                QVERIFY2(secondsOf(row.value("completed_at", Json())) <= now,
                         qPrintable(jsonText(row, "completed_at")));
            }
        }
    }

    // A reason is kept once and named in each reader's language, whoever registered it.
    void aReasonIsNamedInEachReadersLanguage()
    {
        StandIn standIn;
        // This technician reads Indonesian, so the options come with Indonesian names and the
        // reason is found by that name; the registration itself carries only the id.
        const SetupApi technician(standInCookie("T001", "tech123"), QStringLiteral("id"));
        long long scratched = 0;
        for (const Json& option : awaitTask(technician.ngOptions())) {
            if (jsonText(option, "name") == QLatin1String("Tergores")) {
                scratched = jsonInt(option, "id");
            }
        }
        // An id of 0 means that no option had the name, and nothing sensible could be registered.
        QVERIFY(scratched > 0);
        const SetupPayload registered = awaitTask(
            technician.addNg(setupGate(QStringLiteral("JC20261105-014")), ngQty(4), ngEntry(scratched), QString()));
        long long added = 0;
        for (const Json& record : registered.ngRecords) {
            // As in the write test above, the highest id in the reply is taken for the record just
            // added.
            added = std::max(added, jsonInt(record, "id"));
        }
        const QString admin = standInCookie("A001", "admin123");
        const std::pair<const char*, const char*> languages[] = {
            {"zh-TW", "刮傷"}, {"id", "Tergores"}, {"vi", "Trầy xước"}};
        // The same record is read by one account in three languages, so a difference can come only
        // from the language asked for.
        for (const auto& [language, name] : languages) {
            const QString expected = QString::fromUtf8(name);
            const ExceptionApi ng(admin, QString::fromLatin1(language));
            const Json shown = awaitTask(ng.detail(QStringLiteral("setup"), added));
            // The detail may hold the record under "item" or be the record itself; both forms are
            // read.
            QCOMPARE(jsonText(shown.contains("item") ? shown["item"] : shown, "option_name"), expected);
            const StatsReply counted = awaitTask(StatsApi(admin, QString::fromLatin1(language))
                                                     .get(QStringLiteral("ng"), today({{QStringLiteral("all"), "1"}})));
            QSet<QString> reasons;
            for (const Json& reason : jsonObjectList(*counted, "reasons")) {
                reasons << jsonText(reason, "reason");
            }
            QVERIFY2(reasons.contains(expected), qPrintable(QStringList(reasons.values()).join(u',')));
            // The reason must show up under the reader's name alone: for a reader of "id", neither
            // of the other two names may be among the reasons.
            for (const auto& other : languages) {
                const QString otherName = QString::fromUtf8(other.second);
                QVERIFY2(otherName == expected || !reasons.contains(otherName), qPrintable(otherName));
            }
        }
        const SetupPayload read =
            awaitTask(SetupApi(admin, QStringLiteral("zh-TW")).lookup(QStringLiteral("JC20261105-014")));
        // The record is found again by its id in the setup's own reply, which must name the reason
        // in that reader's language too, although the registration came from an Indonesian reader.
        const auto kept = std::find_if(read.ngRecords.begin(), read.ngRecords.end(),
                                       [added](const Json& record) { return jsonInt(record, "id") == added; });
        QVERIFY(kept != read.ngRecords.end());
        QCOMPARE(jsonText(*kept, "option_name"), QStringLiteral("刮傷"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated .moc has to be included
// after it.
TOVRA_TEST(OneFactoryEndToEndTest)
#include "one_factory_e2e_test.moc"
