#include "core/field_work/field_work_api.h"
#include "core/field_work/field_work_machine_status.h"
#include "core/field_work/field_work_resolve.h"
#include "core/jobs/batch_request_bodies.h"
#include "core/jobs/batch_request_sender.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/net/json_read.h"
#include "core/production/production_api.h"
#include "core/production/production_overdue_run.h"
#include "core/setup/setup_api.h"
#include "core/stats/stats_api.h"
#include "core/war_room/war_room_api.h"
#include "core/war_room/war_room_records.h"
#include "local_time.h"
#include "setup_work.h"
#include "support/await.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "ui/production/production_run_scene.h"
#include "ui/production/production_stand_in_scene.h"
#include "ui/setup/setup_page_support.h"

#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr long long kClosedFor = 3600;

// 14:00 of today in Taipei: an hour on either side stays within the factory's day, so that the
// statistics' "today" is one window for every read.
long long afternoon()
{
    std::tm day = devserver::localCalendarAt(static_cast<long long>(std::time(nullptr)));
    day.tm_hour = 14;
    day.tm_min = day.tm_sec = 0;
    return devserver::localSecondsOfCalendar(day);
}

// A run under way on an order, as the stand-in holds it.
struct RunUnderWay {
    std::string side; // "setup", "sample" or "production"
    long long id = 0;
    std::string machine;
};

// Every order with work under way: a setup, sample or production run (listed), or a batch.
std::map<std::string, std::vector<RunUnderWay>> ordersWithWorkUnderWay(devserver::DevServer& server)
{
    std::lock_guard lock(server.state().mutex);
    std::map<std::string, std::vector<RunUnderWay>> orders;
    const auto add = [&](const std::string& controlNo, const char* side, const Json& run) {
        if (devserver::inProgress(run)) {
            orders[controlNo].push_back(
                {side, run.value("id", 0LL), devserver::machineKey(run.value("machine_no", ""))});
        }
    };
    for (const auto& [controlNo, work] : server.state().machineWork.items()) {
        const Json& setup = work.value("setup", Json::object());
        for (const Json& stage : setup.value("stages", Json::array())) {
            add(controlNo, "setup", stage.value("active_run", Json()));
        }
        add(controlNo, "sample", setup.value("sample_run", Json()));
        for (const Json& stage : work.value("production", Json::object()).value("stages", Json::array())) {
            add(controlNo, "production", stage.value("active_run", Json()));
        }
    }
    // And the orders whose steps have a batch running, with no run.
    for (const auto& [controlNo, order] : server.state().jobs.items()) {
        for (const Json& process : order.value("processes", Json::array())) {
            if (process.value("has_active_batch", false)) {
                orders[controlNo];
            }
        }
    }
    return orders;
}

Json runFigures(const ProductionRunInfo& run)
{
    return Json{{"id", run.id},
                {"status", run.status.toStdString()},
                {"timing_state", run.timingState.toStdString()},
                {"paused", run.timingPaused},
                {"working", run.durationSeconds.value_or(-1)},
                {"processed", run.processedQty},
                {"ng", run.ngQty},
                {"expected_end_paused", run.expectedEndPaused},
                {"reminder", run.reminderStage.toStdString()},
                {"minutes_after_expected", run.minutesAfterExpected}};
}

Json runFigures(const SetupRunInfo& run)
{
    return Json{{"id", run.id},
                {"status", run.status.toStdString()},
                {"timing_state", run.timingState.toStdString()},
                {"paused", run.timingPaused},
                {"working", run.durationSeconds.value_or(-1)}};
}

template <typename Run>
Json runOrNull(const std::optional<Run>& run)
{
    return run ? runFigures(*run) : Json();
}

// The clients of one admin session at a stand-in whose clock a test holds.
struct CloseScene {
    explicit CloseScene(long long at)
        : standIn(at)
    {
        standIn.server.holdClock(at);
    }
    StandIn standIn;
    QString cookie = standInCookie("A001", "admin123");
    QString lang = QStringLiteral("zh-TW");
    ProductionApi production{cookie, lang};
    SetupApi setup{cookie, lang};
    WarRoomApi warRoom{cookie, lang};
    FieldWorkApi fieldWork{cookie, lang};
    StatsApi stats{cookie, lang};

    BatchReply send(const Json& body)
    {
        return awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob, body, cookie, BatchRequestHabits::detail()));
    }

    Json detail(const std::string& controlNo)
    {
        const HttpReply reply = awaitTask(fetchJobDetail(QString::fromStdString(controlNo), lang));
        return parseJsonObject(reply.body).value_or(Json::object());
    }

    Json statsRow(const char* action, const std::string& machine, const char* list)
    {
        const StatsReply reply =
            awaitTask(stats.get(QString::fromLatin1(action), {{QStringLiteral("period"), QStringLiteral("today")}}));
        for (const Json& row : jsonObjectList(*reply, list)) {
            if (devserver::machineKey(jsonText(row, "machine_code").toStdString()) == machine) {
                return row;
            }
        }
        return Json::object();
    }

    // What every screen shows of the order and of the machines its runs held: the detail, the
    // production and setup look-ups, their home lists, the overdue reminder, the war room, field
    // work and the statistics. Pause lengths are left out: they are `pauseOf`'s.
    Json screens(const std::string& controlNo, const std::set<std::string>& machines)
    {
        const QString number = QString::fromStdString(controlNo);
        Json shown = Json::object();

        const Json detail = this->detail(controlNo);
        Json steps = Json::array();
        for (const Json& process : jsonObjectList(detail, "processes")) {
            steps.push_back(Json{{"status_code", process.value("status_code", Json())},
                                 {"has_active_batch", process.value("has_active_batch", Json())},
                                 {"current_setup_status", process.value("current_setup_status", Json())}});
        }
        Json detailStages = Json::array();
        for (const Json& stage : jsonObjectList(jsonMember(detail, "production"), "stages")) {
            detailStages.push_back(Json{{"production_status", stage.value("production_status", Json())},
                                        {"running", jsonMember(stage, "active_run").is_object()}});
        }
        Json detailSetup = Json::array();
        for (const Json& stage : jsonObjectList(jsonMember(detail, "setup"), "stages")) {
            detailSetup.push_back(stage.value("status", Json()));
        }
        const Json job = detail.value("job", Json::object());
        shown["detail"] = Json{{"job_status", job.value("status", Json())},
                               {"current_process_code", job.value("current_process_code", Json())},
                               {"steps", steps},
                               {"production_stages", detailStages},
                               {"setup_stages", detailSetup},
                               {"sample",
                                jsonTextOpt(jsonMember(jsonMember(detail, "setup"), "sample_run"), "status")
                                    .value_or(QString())
                                    .toStdString()}};

        Json production = Json::array();
        try {
            const ProductionPayload payload = awaitTask(this->production.lookup(number));
            for (const ProductionStageInfo& stage : payload.stages) {
                Json done = Json::array();
                for (const ProductionRunInfo& run : stage.completedRuns) {
                    done.push_back(runFigures(run));
                }
                production.push_back(Json{{"stage", stage.stageNo},
                                          {"status", stage.productionStatus.toStdString()},
                                          {"processed", stage.processedQty},
                                          {"good", stage.goodQty},
                                          {"ng", stage.ngQty},
                                          {"available", stage.availableQty},
                                          {"run", runOrNull(stage.activeRun)},
                                          {"completed_runs", done}});
            }
            shown["production_active"] = runOrNull(payload.activeRun);
        } catch (const ProductionApiException& error) {
            shown["production_active"] = error.messageKey.toStdString();
        }
        shown["production"] = production;

        Json setupStages = Json::array();
        shown["sample"] = nullptr;
        try {
            const SetupPayload payload = awaitTask(setup.lookup(number));
            for (const SetupStageInfo& stage : payload.stages) {
                setupStages.push_back(Json{{"stage", stage.stageNo},
                                           {"status", stage.status.toStdString()},
                                           {"run", runOrNull(stage.activeRun)},
                                           {"latest", runOrNull(stage.latestRun)}});
            }
            shown["setup_active"] = runOrNull(payload.activeRun);
            shown["sample"] = runOrNull(payload.sampleRun);
        } catch (const SetupApiException& error) {
            shown["setup_active"] = error.messageKey.toStdString();
        }
        shown["setup"] = setupStages;

        const auto ofOrder = [&](const Json& lists, const char* list) {
            Json entries = Json::array();
            for (const Json& entry : jsonObjectList(lists, list)) {
                if (jsonText(entry, "control_no") == number) {
                    entries.push_back(entry);
                }
            }
            return entries;
        };
        const Json productionHome = awaitTask(this->production.homeLists());
        shown["production_home_active"] = ofOrder(productionHome, "active");
        const Json setupHome = awaitTask(setup.homeLists());
        shown["setup_home_active"] = ofOrder(setupHome, "active");

        Json reminders = Json::array();
        const ProductionOverdueActiveResult overdue = awaitTask(this->production.overdueActive());
        for (const ProductionOverdueRun& run : overdue.runs) {
            if (run.controlNo == number) {
                reminders.push_back(Json{{"run_id", run.runId},
                                         {"reminder", run.reminderStage.toStdString()},
                                         {"minutes_after_expected", run.minutesAfterExpected}});
            }
        }
        shown["reminder"] = reminders;

        Json board = Json::array();
        const WarRoomDashboard dashboard = awaitTask(warRoom.dashboard());
        for (const WarRoomMachine& machine : dashboard.machines) {
            const bool held = machines.count(devserver::machineKey(machine.code.toStdString())) > 0;
            if (machine.controlNo != number && !held) {
                continue;
            }
            const bool stands = machine.statusGroup == QLatin1String("abnormal")
                || machine.statusGroup == QLatin1String("awaiting_resume")
                || machine.statusGroup == QLatin1String("fault");
            board.push_back(Json{{"machine", machine.code.toStdString()},
                                 {"group", machine.statusGroup.toStdString()},
                                 {"control_no", machine.controlNo.toStdString()},
                                 {"elapsed", stands ? Json() : Json(machine.elapsedSeconds)}});
        }
        shown["war_room"] = board;

        Json field = Json::object();
        Json machineStats = Json::object();
        for (const std::string& machine : machines) {
            const MachineOccupancy held = awaitTask(fieldWork.machineStatus(QString::fromStdString(machine))).occupancy;
            const FieldWorkResolve offered = awaitTask(fieldWork.resolve(number, QString::fromStdString(machine)));
            field[machine] = Json{{"status", held.status.toStdString()},
                                  {"control_no", held.controlNo.toStdString()},
                                  {"run_id", held.runId},
                                  {"working", held.actualSeconds ? Json(*held.actualSeconds) : Json()},
                                  {"continues", offered.canContinueSetup || offered.canContinueProduction}};
            const Json used = statsRow("machines", machine, "rows");
            const Json made = statsRow("efficiency", machine, "items");
            machineStats[machine] = Json{{"setup_seconds", used.value("setup_seconds", Json())},
                                         {"production_seconds", used.value("production_seconds", Json())},
                                         {"made_seconds", made.value("production_seconds", Json())},
                                         {"overdue_seconds", made.value("overdue_seconds", Json())}};
        }
        shown["field_work"] = field;
        shown["statistics"] = machineStats;
        return shown;
    }

    // The pause lengths of the order's production runs under way, by run.
    std::map<long long, long long> pauseOf(const std::string& controlNo)
    {
        std::map<long long, long long> paused;
        try {
            const ProductionPayload payload = awaitTask(production.lookup(QString::fromStdString(controlNo)));
            for (const ProductionStageInfo& stage : payload.stages) {
                if (stage.activeRun) {
                    paused[stage.activeRun->id] = stage.activeRun->totalPauseSeconds;
                }
            }
        } catch (const ProductionApiException&) {
            // An order without production stages has no production run.
        }
        return paused;
    }
};

// Where the screens still show the order working; empty when nowhere.
QStringList stillWorking(const Json& shown)
{
    QStringList found;
    const auto check = [&found](bool working, const QString& where) {
        if (working) {
            found << where;
        }
    };
    for (const Json& step : shown["detail"]["steps"]) {
        check(step["has_active_batch"] == true, QStringLiteral("detail: a batch runs"));
        check(step["current_setup_status"] == "in_progress", QStringLiteral("detail: setup in progress"));
    }
    for (const Json& stage : shown["detail"]["production_stages"]) {
        check(stage["production_status"] == "in_progress" || stage["running"] == true,
              QStringLiteral("detail: 目前生產段 in progress"));
    }
    for (const Json& status : shown["detail"]["setup_stages"]) {
        check(status == "in_progress", QStringLiteral("detail: setup stage in progress"));
    }
    check(shown["detail"]["sample"] == "in_progress", QStringLiteral("detail: sample in progress"));
    for (const Json& stage : shown["production"]) {
        check(!stage["run"].is_null() || stage["status"] == "in_progress",
              QStringLiteral("production look-up: stage %1 runs").arg(stage.value("stage", 0LL)));
        for (const Json& run : stage["completed_runs"]) {
            check(run["status"] == "in_progress", QStringLiteral("production look-up: a listed run in progress"));
        }
    }
    check(shown["production_active"].is_object(), QStringLiteral("production look-up: active run"));
    for (const Json& stage : shown["setup"]) {
        check(!stage["run"].is_null() || stage["status"] == "in_progress", QStringLiteral("setup look-up: stage runs"));
    }
    check(shown["setup_active"].is_object(), QStringLiteral("setup look-up: active run"));
    check(shown["sample"].is_object() && shown["sample"]["status"] == "in_progress",
          QStringLiteral("setup look-up: sample runs"));
    check(!shown["production_home_active"].empty(), QStringLiteral("production home: active"));
    check(!shown["setup_home_active"].empty(), QStringLiteral("setup home: active"));
    check(!shown["reminder"].empty(), QStringLiteral("overdue reminder"));
    for (const Json& machine : shown["war_room"]) {
        check(!machine["control_no"].get<std::string>().empty() && machine["group"] != "fault",
              QStringLiteral("war room: %1 %2").arg(jsonText(machine, "machine"), jsonText(machine, "group")));
    }
    for (const auto& [machine, held] : shown["field_work"].items()) {
        check(!held["control_no"].get<std::string>().empty() || held["continues"] == true,
              QStringLiteral("field work: %1 %2").arg(QString::fromStdString(machine), jsonText(held, "status")));
    }
    return found;
}

QString differs(const char* what, const std::string& controlNo, const Json& got, const Json& wanted)
{
    return QStringLiteral("%1 %2:\n got    %3\n wanted %4")
        .arg(QLatin1String(what), QString::fromStdString(controlNo), QString::fromStdString(got.dump()),
             QString::fromStdString(wanted.dump()));
}

} // namespace

// A close by force ends the work under way on its order on every screen, and its undo puts it
// back as it was, the closed time a pause.
class ForceCloseEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void aCloseEndsTheOrdersWorkAndItsUndoPutsItBack()
    {
        const long long at = afternoon();
        std::map<std::string, std::vector<RunUnderWay>> orders;
        {
            CloseScene seeded(at);
            orders = ordersWithWorkUnderWay(seeded.standIn.server);
        }
        QVERIFY(orders.size() >= 3);
        for (const auto& [controlNo, runs] : orders) {
            CloseScene scene(at);
            std::set<std::string> machines;
            for (const RunUnderWay& run : runs) {
                machines.insert(run.machine);
            }
            const Json before = scene.screens(controlNo, machines);
            QVERIFY2(!stillWorking(before).isEmpty(), controlNo.c_str());
            const std::map<long long, long long> pausedBefore = scene.pauseOf(controlNo);

            QVERIFY2(scene.send(forceCloseJobBody(QString::fromStdString(controlNo))).applied(), controlNo.c_str());
            const Json closed = scene.screens(controlNo, machines);
            const QStringList working = stillWorking(closed);
            QVERIFY2(working.isEmpty(),
                     qPrintable(QString::fromStdString(controlNo) + QStringLiteral(": ")
                                + working.join(QStringLiteral("; "))));
            // The time worked up to the close is kept.
            QVERIFY2(
                closed["statistics"] == before["statistics"],
                qPrintable(differs("statistics at the close", controlNo, closed["statistics"], before["statistics"])));
            for (const RunUnderWay& run : runs) {
                if (run.side != "production") {
                    continue;
                }
                long long workedBefore = -1;
                long long workedAtClose = -2;
                for (const Json& stage : before["production"]) {
                    if (stage["run"].is_object() && stage["run"]["id"] == run.id) {
                        workedBefore = stage["run"]["working"].get<long long>();
                    }
                }
                for (const Json& stage : closed["production"]) {
                    for (const Json& done : stage["completed_runs"]) {
                        if (done["id"] == run.id) {
                            workedAtClose = done["working"].get<long long>();
                        }
                    }
                }
                QVERIFY2(workedAtClose == workedBefore,
                         qPrintable(QStringLiteral("%1 run %2: %3 s at the close, %4 s before")
                                        .arg(QString::fromStdString(controlNo))
                                        .arg(run.id)
                                        .arg(workedAtClose)
                                        .arg(workedBefore)));
            }

            // Nothing counts on while it stands closed.
            scene.standIn.server.holdClock(at + kClosedFor);
            const Json later = scene.screens(controlNo, machines);
            QVERIFY2(later == closed, qPrintable(differs("an hour after the close", controlNo, later, closed)));

            QVERIFY2(scene.send(undoForceCloseJobBody(QString::fromStdString(controlNo))).applied(), controlNo.c_str());
            const Json after = scene.screens(controlNo, machines);
            QVERIFY2(after == before, qPrintable(differs("after the undo", controlNo, after, before)));
            // The hour it stood closed is a pause of each production run.
            std::map<long long, long long> pausedAfter = scene.pauseOf(controlNo);
            for (auto& [run, seconds] : pausedAfter) {
                seconds -= kClosedFor;
            }
            QVERIFY2(pausedAfter == pausedBefore, controlNo.c_str());
            // And it runs on from there as before.
            scene.standIn.server.holdClock(at + kClosedFor + 60);
            const Json runningOn = scene.screens(controlNo, machines);
            QVERIFY2(!stillWorking(runningOn).isEmpty(), controlNo.c_str());
        }
    }

    // A run screen opened before the close refuses on the server's word, and says so.
    void theRunScreenShowsTheRefusalOfAClosedOrder_data()
    {
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<QString>("press"); // "complete", "pause" or "resume"
        QTest::newRow("completion") << QStringLiteral("JC20261105-033") << QStringLiteral("complete");
        QTest::newRow("abnormal pause") << QStringLiteral("JC20261105-033") << QStringLiteral("pause");
        QTest::newRow("resume") << QStringLiteral("JC20261107-041") << QStringLiteral("resume");
    }
    void theRunScreenShowsTheRefusalOfAClosedOrder()
    {
        QFETCH(QString, controlNo);
        QFETCH(QString, press);
        // The screen still holds the run it read before the close: no refresh of its own comes
        // between the close and the press.
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        const auto restore =
            qScopeGuard([] { ProductionRunPage::setRefreshPeriodForTests(ProductionRunPage::kRefreshPeriod); });
        ProductionStandIn scene(QSize(1280, 1000));
        ProductionJobPage* job = scene.open(controlNo);
        QVERIFY(job);
        QTRY_VERIFY(!shownNamed(job, QStringLiteral("stageCard")).isEmpty());
        scene.tapStage(job, 0);
        auto* run = scene.waitFor<ProductionRunPage>();
        QVERIFY(run);
        QTRY_VERIFY(!labelOf(run, "statusLine").isEmpty());
        const char* button = press == QLatin1String("complete") ? "completeButton"
            : press == QLatin1String("pause")                   ? "abnormalPauseButton"
                                                                : "abnormalResumeButton";
        QTRY_VERIFY(buttonOf(run, button)->isVisible() && buttonOf(run, button)->isEnabled());

        const BatchReply closed = awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob, forceCloseJobBody(controlNo),
                                                             scene.admin.cookie, BatchRequestHabits::detail()));
        QVERIFY(closed.applied());
        const auto work = [&] {
            std::lock_guard lock(scene.standIn.state().mutex);
            return scene.standIn.state().machineWork[controlNo.toStdString()];
        };
        const Json atClose = work();
        scene.snacks.clear();
        buttonOf(run, button)->click();
        QDialog* question = nullptr;
        if (press == QLatin1String("complete")) {
            QTRY_VERIFY((question = shownDialog("completeAskNgDialog")) != nullptr);
            clickIn(question, "noNgButton");
        } else if (press == QLatin1String("pause")) {
            QTRY_VERIFY((question = shownDialog("abnormalReasonDialog")) != nullptr);
            question->findChild<QRadioButton*>(QStringLiteral("tool_wear"))->click();
            clickIn(question, "confirmButton");
        } else {
            QTRY_VERIFY((question = shownDialog("abnormalResumeDialog")) != nullptr);
            clickIn(question, "confirmButton");
        }
        QTRY_VERIFY2(scene.snacks.all().contains(appText("setup_job_force_closed")),
                     qPrintable(scene.snacks.all().join(QStringLiteral(" | "))));
        QCOMPARE(appText("setup_job_force_closed"), QStringLiteral("此製令已強制結案"));
        QVERIFY2(work() == atClose, "nothing stored");
    }

    // So do the setup stage's and the sample's screens.
    void theSetupScreensShowTheRefusalOfAClosedOrder_data()
    {
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<bool>("asksNg");
        QTest::newRow("setup stage") << QStringLiteral("JC20261105-014") << true;
        QTest::newRow("sample") << QStringLiteral("JC20261107-043") << false;
    }
    void theSetupScreensShowTheRefusalOfAClosedOrder()
    {
        QFETCH(QString, controlNo);
        QFETCH(bool, asksNg);
        SetupRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        const auto restore = qScopeGuard([] { SetupRunPage::setRefreshPeriodForTests(SetupRunPage::kRefreshPeriod); });
        StandInScene scene(QSize(1280, 1000));
        setAppNavigator(&scene.navigator);
        const auto unset = qScopeGuard([] { setAppNavigator(nullptr); });
        const Session admin = standInSession("A001", "admin123");
        auto* home = new SetupHomePage(admin);
        scene.navigator.pushDetached(home, QStringLiteral("setup_home"));
        QTRY_VERIFY(SetupHomePageProbe::idle(home));
        SetupHomePageProbe::field(home)->setText(controlNo);
        buttonOf(home, "queryButton")->click();
        QTRY_VERIFY(qobject_cast<SetupRunPage*>(scene.navigator.topPage()));
        QWidget* page = scene.navigator.topPage();
        QTRY_VERIFY(buttonOf(page, "completeButton")->isVisible() && buttonOf(page, "completeButton")->isEnabled());

        const BatchReply closed = awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob, forceCloseJobBody(controlNo),
                                                             admin.cookie, BatchRequestHabits::detail()));
        QVERIFY(closed.applied());
        const auto work = [&] {
            std::lock_guard lock(scene.standIn.state().mutex);
            return scene.standIn.state().machineWork[controlNo.toStdString()];
        };
        const Json atClose = work();
        scene.snacks.clear();
        buttonOf(page, "completeButton")->click();
        if (asksNg) {
            QDialog* question = nullptr;
            QTRY_VERIFY((question = shownDialog("completeAskNgDialog")) != nullptr);
            clickIn(question, "noNgButton");
        }
        QTRY_VERIFY2(scene.snacks.all().contains(appText("setup_job_force_closed")),
                     qPrintable(scene.snacks.all().join(QStringLiteral(" | "))));
        QVERIFY2(work() == atClose, "nothing stored");
    }
};

TOVRA_TEST(ForceCloseEndToEndTest)
#include "force_close_e2e_test.moc"
