#include "core/field_work/field_work_api.h"
#include "core/field_work/field_work_machine_status.h"
#include "core/field_work/field_work_resolve.h"
#include "core/jobs/batch_request_bodies.h"
#include "core/jobs/batch_request_sender.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/jobs/process_name_text.h"
#include "core/l10n/app_text.h"
#include "core/net/json_read.h"
#include "core/production/production_abnormal_record.h"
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
#include "ui/jobs/job_detail_gate_view_values.h"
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

// Seconds between the close and its undo in the first test, and so the amount by which a
// production run's pause must grow.
constexpr long long kClosedFor = 3600;

// 14:00 of today in Taipei: an hour on either side stays within the factory's day, so that the
// statistics' "today" is one window for every read.
long long afternoon()
{
    // Just the date comes from the real clock; hour, minute and second are overwritten. A test
    // started at 09:17 and one started at 23:50 both hold 14:00, and the latest moment the first
    // test moves to is 15:01.
    std::tm day = devserver::localCalendarAt(static_cast<long long>(std::time(nullptr)));
    day.tm_hour = 14;
    day.tm_min = day.tm_sec = 0;
    return devserver::localSecondsOfCalendar(day);
}

// A run under way on an order, as the stand-in holds it.
struct RunUnderWay {
    std::string side; // "setup", "sample", "production" or "flagged" (a record that holds a machine)
    long long id = 0;
    // Kept in the form devserver::machineKey gives, so that it can be compared with a code read
    // from a screen once that has gone through the same function.
    std::string machine;
};

// Every order with work under way: a setup, sample or production run or a flagged record
// (listed), or a batch.
std::map<std::string, std::vector<RunUnderWay>> ordersWithWorkUnderWay(devserver::DevServer& server)
{
    // The lock covers both walks below, over the machine work and over the orders. The result
    // holds copies, so it may be used after the server it was read from is gone, as the first test
    // does.
    std::lock_guard lock(server.state().mutex);
    std::map<std::string, std::vector<RunUnderWay>> orders;
    // A stage without an active run hands in a null value here, so the check that the run is in
    // progress stands in one place and the callers need none of their own.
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
        // The sample run belongs to the order's setup as a whole, beside its stages, so an order
        // adds at most one.
        add(controlNo, "sample", setup.value("sample_run", Json()));
        for (const Json& stage : work.value("production", Json::object()).value("stages", Json::array())) {
            add(controlNo, "production", stage.value("active_run", Json()));
        }
    }
    // Flagged records name their fields differently, run_id and machine_code, and are taken
    // without the in-progress check. They join the runs the order may already have from the walk
    // above.
    for (const Json& record : server.state().flaggedRuns) {
        orders[record.value("control_no", "")].push_back(
            {"flagged", record.value("run_id", 0LL), devserver::machineKey(record.value("machine_code", ""))});
    }
    // And the orders whose steps have a batch running, with no run.
    for (const auto& [controlNo, order] : server.state().jobs.items()) {
        for (const Json& process : order.value("processes", Json::array())) {
            if (process.value("has_active_batch", false)) {
                // The subscript alone makes an entry with no runs, or leaves an existing one as it
                // is. Such an order is still closed and undone by the test, with an empty set of
                // machines.
                orders[controlNo];
            }
        }
    }
    return orders;
}

// Plain values, so that two reads of a run compare with one ==. A run without a duration shows -1,
// which keeps "no figure" apart from zero seconds. The total pause is left out on purpose: it
// grows by the closed hour, which would make the snapshots before the close and after the undo
// differ.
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

// The setup and sample counterpart. "id", "status" and "paused" carry the same names as for a
// production run, because the first test's wantStretch reads them from both kinds.
Json runFigures(const SetupRunInfo& run)
{
    return Json{{"id", run.id},
                {"status", run.status.toStdString()},
                {"timing_state", run.timingState.toStdString()},
                {"paused", run.timingPaused},
                {"working", run.durationSeconds.value_or(-1)}};
}

// An absent run becomes null instead of being left out, so the readers of a snapshot can subscript
// it and ask is_null or is_object.
template <typename Run>
Json runOrNull(const std::optional<Run>& run)
{
    return run ? runFigures(*run) : Json();
}

// A run by its side and id: ids of different sides may meet.
std::string runKey(const std::string& side, long long id)
{
    return side + " " + std::to_string(id);
}

// The clients of one admin session at a stand-in whose clock a test holds.
struct CloseScene {
    explicit CloseScene(long long at)
        : standIn(at)
    {
        // The members below are built before this body runs, so the sign-in that fetches the
        // cookie is already done when the clock is held.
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

    // The close and its undo go to the same endpoint; the body tells which of the two is meant.
    BatchReply send(const Json& body)
    {
        return awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob, body, cookie, BatchRequestHabits::detail()));
    }

    Json detail(const std::string& controlNo)
    {
        const HttpReply reply = awaitTask(fetchJobDetail(QString::fromStdString(controlNo), lang));
        // A reply that is not a JSON object reads as an empty one, so `screens` finds empty lists
        // and nulls in it instead of an exception.
        return parseJsonObject(reply.body).value_or(Json::object());
    }

    // `action` picks the report and `list` names the array its rows are in, which differs between
    // reports. `machine` must already be a machine key, as just the row's side is converted. A
    // machine without a row gives an empty object, whose figures then read as null.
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
        // One member per screen, so two moments compare with a single ==. stillWorking and
        // closeUntold read these members by name, and they subscript a const Json, which needs the
        // key to exist: every member they use has to be written on each path through this method,
        // the failing look-ups included.
        Json shown = Json::object();

        // The local variable hides the method of the same name from its own declaration on, hence
        // `this->`. The same holds for the `production` client further down, hidden by the local
        // list.
        const Json detail = this->detail(controlNo);
        Json steps = Json::array();
        for (const Json& process : jsonObjectList(detail, "processes")) {
            steps.push_back(Json{{"status_code", process.value("status_code", Json())},
                                 {"has_active_batch", process.value("has_active_batch", Json())},
                                 {"current_setup_status", process.value("current_setup_status", Json())}});
        }
        Json detailStages = Json::array();
        for (const Json& stage : jsonObjectList(jsonMember(detail, "production"), "stages")) {
            // Whether a run is there is enough here; its figures are taken from the production
            // look-up below.
            detailStages.push_back(Json{{"production_status", stage.value("production_status", Json())},
                                        {"running", jsonMember(stage, "active_run").is_object()}});
        }
        Json detailSetup = Json::array();
        for (const Json& stage : jsonObjectList(jsonMember(detail, "setup"), "stages")) {
            detailSetup.push_back(stage.value("status", Json()));
        }
        const Json job = detail.value("job", Json::object());
        // 生產紀錄, as the detail's stage records read.
        Json records = Json::array();
        // Gathered into a vector first because the number of stages is passed along with each
        // stage.
        const std::vector<Json> productionStages = jsonObjectList(jsonMember(detail, "production"), "stages");
        for (const Json& stage : productionStages) {
            const ProductionStageRecordValues values =
                productionStageRecordValues(stage, static_cast<long long>(productionStages.size()), true, false);
            QStringList runs;
            for (const CompletedRunValues& run : values.runs) {
                runs << run.lines;
            }
            // The lines are joined into one text so that closeUntold can look for a word or a time
            // anywhere in a stage's record.
            records.push_back(Json{{"stage", values.stageNo},
                                   {"lines", values.lines.join(QLatin1Char('|')).toStdString()},
                                   {"runs", runs.join(QLatin1Char('|')).toStdString()}});
        }
        shown["records"] = records;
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
        // The look-up reports a refusal by throwing. The throw comes before the first stage is
        // read, so `production` then stays an empty list.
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
            // The message key takes the active run's place. It is a string and no object, so
            // stillWorking does not mistake it for a run, while a change of the refusal from one
            // snapshot to the next still shows in the comparison.
            shown["production_active"] = error.messageKey.toStdString();
        }
        shown["production"] = production;

        Json setupStages = Json::array();
        // Set before the look-up because the catch branch writes no sample, and the member must
        // exist for stillWorking.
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
            // A machine is kept when it shows the order or when one of the order's runs held it.
            // The second condition matters after the close: a machine that no longer names the
            // order would otherwise drop out, and what it shows instead would go unchecked.
            const bool held = machines.count(devserver::machineKey(machine.code.toStdString())) > 0;
            if (machine.controlNo != number && !held) {
                continue;
            }
            // For a machine in one of these three groups the elapsed time is stored as null, so
            // comparing snapshots says nothing about that clock. In the other groups the seconds
            // are kept and compared.
            const bool stands = machine.statusGroup == QLatin1String("abnormal")
                || machine.statusGroup == QLatin1String("awaiting_resume")
                || machine.statusGroup == QLatin1String("fault");
            board.push_back(Json{{"machine", machine.code.toStdString()},
                                 {"group", machine.statusGroup.toStdString()},
                                 {"control_no", machine.controlNo.toStdString()},
                                 {"elapsed", stands ? Json() : Json(machine.elapsedSeconds)}});
        }
        shown["war_room"] = board;

        // The abnormal history's records of the order: open or not, and how each ended.
        Json abnormal = Json::array();
        const Json history =
            awaitTask(this->production.abnormalHistory({{QStringLiteral("status"), QString()},
                                                        {QStringLiteral("q"), number},
                                                        {QStringLiteral("limit"), QStringLiteral("500")}}));
        for (const Json& record : jsonObjectList(history, "items")) {
            // The id is what lets closeUntold follow a record from the snapshot before the close
            // to the one at the close, and resumed_at is what it compares with the time of the
            // close.
            abnormal.push_back(Json{{"id", record.value("id", Json())},
                                    {"open", productionAbnormalIsOpen(record)},
                                    {"status", productionAbnormalStatusText(record).toStdString()},
                                    {"ended_by_close", productionAbnormalEndedByClose(record)},
                                    {"resumed_at", record.value("resumed_at", Json())}});
        }
        shown["abnormal"] = abnormal;

        Json field = Json::object();
        Json machineStats = Json::object();
        for (const std::string& machine : machines) {
            // Two different questions: the first asks by machine alone, and tells who holds it;
            // the second asks by order and machine together, and tells whether the order's setup
            // or production could be continued there. stillWorking looks at both answers.
            const MachineOccupancy held = awaitTask(fieldWork.machineStatus(QString::fromStdString(machine))).occupancy;
            const FieldWorkResolve offered = awaitTask(fieldWork.resolve(number, QString::fromStdString(machine)));
            field[machine] = Json{{"status", held.status.toStdString()},
                                  {"control_no", held.controlNo.toStdString()},
                                  {"process", processNameText(offered.currentProcess).toStdString()},
                                  {"run_id", held.runId},
                                  {"working", held.actualSeconds ? Json(*held.actualSeconds) : Json()},
                                  {"continues", offered.canContinueSetup || offered.canContinueProduction}};
            // Both reports carry a "production_seconds" for the machine. They are stored under
            // separate names below, so that a close which altered just one of them would still be
            // noticed.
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

    // The stretches each setup, sample and production run under way lists as the time its order
    // stood closed, by its side and id ("setup 12").
    std::map<std::string, Json> closedStretches(const std::string& controlNo)
    {
        std::map<std::string, Json> listed;
        // Generic in `pauses`, since it is handed the lists of production runs as well as those of
        // setup and sample runs. A run without such a stretch is still entered, with an empty
        // list: a missing key means "no such run under way" and not "no stretch".
        const auto list = [&](const char* side, long long id, const auto& pauses) {
            Json stretches = Json::array();
            for (const auto& pause : pauses) {
                stretches.push_back(Json{
                    {"from", pause.from.toStdString()}, {"to", pause.to.toStdString()}, {"seconds", pause.seconds}});
            }
            listed[runKey(side, id)] = stretches;
        };
        const QString number = QString::fromStdString(controlNo);
        try {
            const ProductionPayload payload = awaitTask(production.lookup(number));
            for (const ProductionStageInfo& stage : payload.stages) {
                if (stage.activeRun) {
                    list("production", stage.activeRun->id, stage.activeRun->closedPauses);
                }
            }
        } catch (const ProductionApiException&) {
            // An order without production stages has no production run.
        }
        try {
            const SetupPayload payload = awaitTask(setup.lookup(number));
            for (const SetupStageInfo& stage : payload.stages) {
                if (stage.activeRun) {
                    list("setup", stage.activeRun->id, stage.activeRun->closedPauses);
                }
            }
            // The payload may carry a sample run that has already ended, so its status is asked.
            // The stages need no such check, as their activeRun is empty without a run.
            if (payload.sampleRun && payload.sampleRun->status == QLatin1String("in_progress")) {
                list("sample", payload.sampleRun->id, payload.sampleRun->closedPauses);
            }
        } catch (const SetupApiException&) {
            // An order without setup has no setup or sample run.
        }
        return listed;
    }

    // The stretches the war room's detail of a machine lists as the time its order stood closed.
    Json warRoomStretches(const std::string& machine)
    {
        // The same three fields as in closedStretches, in the order the server lists them, so the
        // first test can compare the two results directly.
        Json listed = Json::array();
        const WarRoomMachineDetail onBoard = awaitTask(warRoom.detail(QString::fromStdString(machine)));
        for (const WarRoomClosedStretch& stretch : onBoard.closedStretches) {
            listed.push_back(Json{
                {"from", stretch.from.toStdString()}, {"to", stretch.to.toStdString()}, {"seconds", stretch.seconds}});
        }
        return listed;
    }

    // The pause lengths of the order's production runs under way, by run.
    std::map<long long, long long> pauseOf(const std::string& controlNo)
    {
        std::map<long long, long long> paused;
        try {
            const ProductionPayload payload = awaitTask(production.lookup(QString::fromStdString(controlNo)));
            for (const ProductionStageInfo& stage : payload.stages) {
                if (stage.activeRun) {
                    // Filed under the run's id, so that the totals before the close and after the
                    // undo can be matched run by run. `screens` leaves these totals out, which
                    // makes this the place where they are read.
                    paused[stage.activeRun->id] = stage.activeRun->totalPauseSeconds;
                }
            }
        } catch (const ProductionApiException&) {
            // An order without production stages has no production run.
        }
        return paused;
    }
};

// Where the screens do not tell what the close did: a pause it ended reads resumed, or not at the
// close; the process reads "FORCE_CLOSED"; a stage record of a run it ended reads unfinished.
QStringList closeUntold(const Json& before, const Json& closed, const std::string& closedAt)
{
    QStringList found;
    // The pauses that were open before the close are the ones it had to end. Records that had
    // ended earlier keep their own ending and are not held to the checks below.
    std::set<long long> wereOpen;
    for (const Json& record : before["abnormal"]) {
        if (record["open"] == true) {
            wereOpen.insert(record.value("id", 0LL));
        }
    }
    for (const Json& record : closed["abnormal"]) {
        // Three things have to agree: the record says that the close ended it, its end is the
        // moment of the close, and its displayed status is the translated word for a forced close.
        if (wereOpen.count(record.value("id", 0LL))
            && (record["ended_by_close"] != true || record["resumed_at"] != closedAt
                || record["status"] != appText("abnormal_history_force_closed").toStdString())) {
            found << QStringLiteral("abnormal history: %1").arg(QString::fromStdString(record.dump()));
        }
    }
    for (const auto& [machine, held] : closed["field_work"].items()) {
        // "process" holds displayed text, not a code, so it is compared with the translated word.
        // An order that held no machine has no entries here.
        if (held["process"] != appText("force_closed_status").toStdString()) {
            found << QStringLiteral("field work %1: process %2")
                         .arg(QString::fromStdString(machine), jsonText(held, "process"));
        }
    }
    const QString closedWord = appText("force_closed_status");
    // The detail's stage records and the look-up's stages are matched by index, so both have to
    // list the stages in the same order.
    for (std::size_t i = 0; i < closed["records"].size() && i < before["records"].size(); ++i) {
        const QString lines = jsonText(closed["records"][i], "lines");
        // After a refused look-up the list of stages is empty; the size check then makes this
        // false instead of reading past its end.
        const bool ranBefore = before["production"].size() > i && before["production"][i]["run"].is_object();
        // The stage's own lines must show both the word and the time of the close, and the lines
        // of its finished runs must show the word as well.
        if (ranBefore
            && (!lines.contains(closedWord) || !lines.contains(QString::fromStdString(closedAt))
                || !jsonText(closed["records"][i], "runs").contains(closedWord))) {
            found << QStringLiteral("生產紀錄: %1").arg(lines);
        }
    }
    return found;
}

// Where the screens still show the order working; empty when nowhere.
QStringList stillWorking(const Json& shown)
{
    QStringList found;
    // Findings are collected instead of stopping at the first, so a failure names the places that
    // disagree together. The result is used both ways: it must be empty while the order stands
    // closed, and not empty before the close and after the undo.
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
        // The runs listed as completed are looked at too: a run moved to this list but still
        // marked in progress would count as working.
        for (const Json& run : stage["completed_runs"]) {
            check(run["status"] == "in_progress", QStringLiteral("production look-up: a listed run in progress"));
        }
    }
    // A refused look-up leaves a message key here, so the test asks for an object and not merely
    // for something other than null.
    check(shown["production_active"].is_object(), QStringLiteral("production look-up: active run"));
    for (const Json& stage : shown["setup"]) {
        check(!stage["run"].is_null() || stage["status"] == "in_progress", QStringLiteral("setup look-up: stage runs"));
    }
    check(shown["setup_active"].is_object(), QStringLiteral("setup look-up: active run"));
    // A sample run that has ended may still be listed, so its presence alone does not count as
    // work; its status decides.
    check(shown["sample"].is_object() && shown["sample"]["status"] == "in_progress",
          QStringLiteral("setup look-up: sample runs"));
    check(!shown["production_home_active"].empty(), QStringLiteral("production home: active"));
    check(!shown["setup_home_active"].empty(), QStringLiteral("setup home: active"));
    check(!shown["reminder"].empty(), QStringLiteral("overdue reminder"));
    for (const Json& machine : shown["war_room"]) {
        // The board also holds machines that the order's runs used to hold. Such a machine counts
        // as working while it names an order, except in the group "fault", where the number is
        // disregarded.
        check(!machine["control_no"].get<std::string>().empty() && machine["group"] != "fault",
              QStringLiteral("war room: %1 %2").arg(jsonText(machine, "machine"), jsonText(machine, "group")));
    }
    for (const Json& record : shown["abnormal"]) {
        check(record["open"] == true, QStringLiteral("abnormal history: pause %1 open").arg(record.value("id", 0LL)));
    }
    for (const auto& [machine, held] : shown["field_work"].items()) {
        // Either sign is enough: the machine still names an order as its holder, or field work
        // still offers to continue the setup or production there.
        check(!held["control_no"].get<std::string>().empty() || held["continues"] == true,
              QStringLiteral("field work: %1 %2").arg(QString::fromStdString(machine), jsonText(held, "status")));
    }
    return found;
}

// The arguments go into one call of arg, which fills the places in a single pass. With chained
// calls, a percent sign and digit inside the dumped Json could be taken for a place to fill.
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
        // Without a lower bound, an empty list would let the loop run zero times and the test pass
        // with nothing checked.
        QVERIFY(orders.size() >= 3);
        for (const auto& [controlNo, runs] : orders) {
            CloseScene scene(at);
            std::set<std::string> machines;
            for (const RunUnderWay& run : runs) {
                // A set, so that two runs on one machine have its field work and statistics read
                // once.
                machines.insert(run.machine);
            }
            const Json before = scene.screens(controlNo, machines);
            // The order must show as working first; otherwise finding no work after the close
            // would prove nothing.
            QVERIFY2(!stillWorking(before).isEmpty(), controlNo.c_str());
            // Pause totals and closed stretches are read apart from the snapshot because they are
            // meant to differ after the undo, while the snapshot is meant to be equal.
            const std::map<long long, long long> pausedBefore = scene.pauseOf(controlNo);
            const std::map<std::string, Json> stretchesBefore = scene.closedStretches(controlNo);

            // The clock still stands at `at`, so the close happens at the very moment of the first
            // snapshot. Figures for time worked can therefore be required to be equal, with no
            // tolerance.
            QVERIFY2(scene.send(forceCloseJobBody(QString::fromStdString(controlNo))).applied(), controlNo.c_str());
            const Json closed = scene.screens(controlNo, machines);
            const QStringList working = stillWorking(closed);
            QVERIFY2(working.isEmpty(),
                     qPrintable(QString::fromStdString(controlNo) + QStringLiteral(": ")
                                + working.join(QStringLiteral("; "))));
            // localTimeAt turns the held moment into the text form in which the records give their
            // times.
            const QStringList untold = closeUntold(before, closed, devserver::localTimeAt(at));
            QVERIFY2(untold.isEmpty(),
                     qPrintable(QString::fromStdString(controlNo) + QStringLiteral(": ")
                                + untold.join(QStringLiteral("; "))));
            // The time worked up to the close is kept.
            QVERIFY2(
                closed["statistics"] == before["statistics"],
                qPrintable(differs("statistics at the close", controlNo, closed["statistics"], before["statistics"])));
            for (const RunUnderWay& run : runs) {
                // Setup, sample and flagged runs are passed over here: the loops below look for
                // the run among the production stages.
                if (run.side != "production") {
                    continue;
                }
                // The run changes place at the close, from its stage's "run" to the stage's
                // "completed_runs", so it is looked for by id in both. The two starting values
                // differ on purpose: a run found in neither snapshot leaves -1 and -2, and the
                // check fails.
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
            // With the clock an hour further on, a figure still counting in any of the screens'
            // members would make this snapshot differ from the one at the close.
            const Json later = scene.screens(controlNo, machines);
            QVERIFY2(later == closed, qPrintable(differs("an hour after the close", controlNo, later, closed)));

            // Sent while the clock stands an hour past the close, which makes the closed time
            // exactly kClosedFor.
            QVERIFY2(scene.send(undoForceCloseJobBody(QString::fromStdString(controlNo))).applied(), controlNo.c_str());
            // Every clock, the war room's of a machine a flagged record holds too, stands where it
            // stood at the close.
            const Json after = scene.screens(controlNo, machines);
            // The whole snapshot is compared, time worked included: a run with 1200 seconds at the
            // close must show 1200 again, although the clock has moved on by 3600.
            QVERIFY2(after == before, qPrintable(differs("after the undo", controlNo, after, before)));
            // The hour it stood closed is a pause of each production run.
            std::map<long long, long long> pausedAfter = scene.pauseOf(controlNo);
            // The closed hour is taken off again before comparing. A run paused for 600 seconds
            // before the close should read 4200 after the undo, and 4200 - 3600 gives back 600.
            // The maps compare their ids too, so a run that did not come back under its old id is
            // noticed.
            for (auto& [run, seconds] : pausedAfter) {
                seconds -= kClosedFor;
            }
            QVERIFY2(pausedAfter == pausedBefore, controlNo.c_str());
            // Listed with the run's pauses: the stretch from the close to the undo, on each run
            // that was not standing in a pause of its own (that pause ran on over it), setup,
            // sample or production.
            const Json closedStretch{{"from", devserver::localTimeAt(at)},
                                     {"to", devserver::localTimeAt(at + kClosedFor)},
                                     {"seconds", kClosedFor}};
            // Starts from what was listed before the close; the new stretch is appended, so it is
            // expected last in a run's list.
            std::map<std::string, Json> stretchesWanted = stretchesBefore;
            const auto wantStretch = [&](const char* side, const Json& run) {
                // A stage without a run hands in null and adds nothing. For a run that was paused
                // at the close, the list is expected to stay as it was.
                if (run.is_object() && run["status"] == "in_progress" && run["paused"] == false) {
                    stretchesWanted[runKey(side, run["id"].get<long long>())].push_back(closedStretch);
                }
            };
            for (const Json& stage : before["production"]) {
                wantStretch("production", stage["run"]);
            }
            for (const Json& stage : before["setup"]) {
                wantStretch("setup", stage["run"]);
            }
            wantStretch("sample", before["sample"]);
            const std::map<std::string, Json> stretchesAfter = scene.closedStretches(controlNo);
            QVERIFY2(
                stretchesAfter == stretchesWanted,
                qPrintable(differs("closed stretches listed", controlNo, Json(stretchesAfter), Json(stretchesWanted))));
            // The war room's detail of each machine its work holds lists it too; a flagged record
            // never stands in a pause of its own.
            for (const RunUnderWay& run : runs) {
                // Flagged records are not in this map, since closedStretches lists setup, sample
                // and production runs. They get their own expectation below.
                const auto wanted = stretchesWanted.find(runKey(run.side, run.id));
                const Json listed = scene.warRoomStretches(run.machine);
                // A run that is neither flagged nor in the map expects null. What was listed is an
                // array, even when empty, so that case fails instead of passing unnoticed.
                const Json expected = run.side == "flagged" ? Json::array({closedStretch})
                    : wanted != stretchesWanted.end()       ? wanted->second
                                                            : Json(nullptr);
                QVERIFY2(listed == expected,
                         qPrintable(differs(("war room's closed stretches of " + run.machine).c_str(), controlNo,
                                            listed, expected)));
            }
            // And it runs on from there as before.
            scene.standIn.server.holdClock(at + kClosedFor + 60);
            // A minute after the undo the order must still show as working. The figures themselves
            // are not compared here, as they may count on again.
            const Json runningOn = scene.screens(controlNo, machines);
            QVERIFY2(!stillWorking(runningOn).isEmpty(), controlNo.c_str());
        }
    }

    // A run screen opened before the close refuses on the server's word, says so, and reads the
    // order again: closed, no run to complete, no clock running. The demo admin's, and a worker's
    // in Vietnamese.
    void theRunScreenShowsTheRefusalOfAClosedOrder_data()
    {
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<QString>("press"); // "complete", "pause" or "resume"
        QTest::addColumn<QByteArray>("employee");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("refusal"); // the refusal's words in the employee's language
        // The words are written out here instead of being looked up, so the test compares the
        // screen with a fixed text. Further down the same words are also compared with the text
        // key.
        const QString zh = QStringLiteral("此製令已強制結案");
        QTest::newRow("completion") << QStringLiteral("JC20261105-033") << QStringLiteral("complete")
                                    << QByteArray("A001") << QByteArray("admin123") << QByteArray("zh-TW") << zh;
        QTest::newRow("abnormal pause") << QStringLiteral("JC20261105-033") << QStringLiteral("pause")
                                        << QByteArray("A001") << QByteArray("admin123") << QByteArray("zh-TW") << zh;
        // This row needs an order whose run offers the resume button, while the completion and
        // pause rows share one whose run offers those two. The test waits for the row's button to
        // be visible and enabled, so an order in the wrong state fails before the close is sent.
        QTest::newRow("resume") << QStringLiteral("JC20261107-041") << QStringLiteral("resume") << QByteArray("A001")
                                << QByteArray("admin123") << QByteArray("zh-TW") << zh;
        QTest::newRow("a worker's completion, vi")
            << QStringLiteral("JC20261105-033") << QStringLiteral("complete") << QByteArray("W001")
            << QByteArray("worker123") << QByteArray("vi") << QStringLiteral("Lệnh này đã bị đóng cưỡng chế");
        QTest::newRow("a worker's completion, id")
            << QStringLiteral("JC20261105-033") << QStringLiteral("complete") << QByteArray("W001")
            << QByteArray("worker123") << QByteArray("id") << QStringLiteral("Perintah kerja ini ditutup paksa");
    }
    void theRunScreenShowsTheRefusalOfAClosedOrder()
    {
        QFETCH(QString, controlNo);
        QFETCH(QString, press);
        QFETCH(QByteArray, employee);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, language);
        QFETCH(QString, refusal);
        // The screen still holds the run it read before the close: no refresh of its own comes
        // between the close and the press.
        ProductionRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        // A failed check returns from the function at once, so the period is put back by a guard
        // and not by a last line. The guard is declared before the scene and therefore runs after
        // the scene is gone, when no page of this test is left to use the period.
        const auto restore =
            qScopeGuard([] { ProductionRunPage::setRefreshPeriodForTests(ProductionRunPage::kRefreshPeriod); });
        ProductionStandIn scene(QSize(1280, 1000), employee.constData(), password.constData(), language.constData());
        ProductionJobPage* job = scene.open(controlNo);
        QVERIFY(job);
        QTRY_VERIFY(!shownNamed(job, QStringLiteral("stageCard")).isEmpty());
        scene.tapStage(job, 0);
        auto* run = scene.waitFor<ProductionRunPage>();
        QVERIFY(run);
        // A filled status line is taken as the sign that the page has read its run.
        QTRY_VERIFY(!labelOf(run, "statusLine").isEmpty());
        const char* button = press == QLatin1String("complete") ? "completeButton"
            : press == QLatin1String("pause")                   ? "abnormalPauseButton"
                                                                : "abnormalResumeButton";
        // The button has to be ready before the close is sent: the test is about a screen that
        // still offers the press for work that has ended meanwhile.
        QTRY_VERIFY(buttonOf(run, button)->isVisible() && buttonOf(run, button)->isEnabled());

        // Sent straight to the server in an admin session of its own, whoever is signed in on the
        // screen. The open page takes no part in it and goes on showing the run.
        const BatchReply closed =
            awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob, forceCloseJobBody(controlNo),
                                       standInCookie("A001", "admin123"), BatchRequestHabits::detail()));
        QVERIFY(closed.applied());
        const auto work = [&] {
            // The stored work is returned by value and copied while the lock is held, so the
            // caller may compare it later without locking.
            std::lock_guard lock(scene.standIn.state().mutex);
            return scene.standIn.state().machineWork[controlNo.toStdString()];
        };
        // Taken after the close, so that what the close itself stored does not count as a change
        // made by the refused press.
        const Json atClose = work();
        // Emptied before the press, so the refusal found below must have been shown after it.
        scene.snacks.clear();
        buttonOf(run, button)->click();
        QDialog* question = nullptr;
        // Each press opens a dialog of its own, which is answered here so that the action goes on.
        // The pause needs a reason picked before it is confirmed; the completion is answered with
        // "no NG".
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
        QTRY_VERIFY2(scene.snacks.all().contains(refusal), qPrintable(scene.snacks.all().join(QStringLiteral(" | "))));
        // Ties the row's written-out words to the text key in the language now loaded. It also
        // shows that the loaded language is the one the row asks for.
        QCOMPARE(appText("setup_job_force_closed"), refusal);
        // It read the order again: closed, in the refusal's words, with no run, clock or
        // completion left on it.
        QTRY_COMPARE(labelOf(run, "noRunLine"), refusal);
        // Checked without waiting, because the line above has already waited for the page to show
        // the closed order.
        QVERIFY(!buttonOf(run, "completeButton")->isVisible());
        QVERIFY(labelOf(run, "elapsedLine").isEmpty());
        // The refused press must leave the order's stored machine work equal to the copy taken
        // right after the close.
        QVERIFY2(work() == atClose, "nothing stored");
    }

    // So do the setup stage's and the sample's screens; the sample's then reads the order closed,
    // as the setup job page does, with nothing to start or report on it. The demo admin's, and a
    // technician's in Indonesian.
    void theSetupScreensShowTheRefusalOfAClosedOrder_data()
    {
        QTest::addColumn<QString>("controlNo");
        // Whether the completion asks about NG pieces first: the setup stage does, the sample does
        // not, and waiting for a dialog that does not come would fail the test.
        QTest::addColumn<bool>("asksNg");
        QTest::addColumn<QByteArray>("employee");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("refusal");
        const QString zh = QStringLiteral("此製令已強制結案");
        QTest::newRow("setup stage") << QStringLiteral("JC20261105-014") << true << QByteArray("A001")
                                     << QByteArray("admin123") << QByteArray("zh-TW") << zh;
        QTest::newRow("sample") << QStringLiteral("JC20261107-043") << false << QByteArray("A001")
                                << QByteArray("admin123") << QByteArray("zh-TW") << zh;
        QTest::newRow("a technician's sample, id")
            << QStringLiteral("JC20261107-043") << false << QByteArray("T001") << QByteArray("tech123")
            << QByteArray("id") << QStringLiteral("Perintah kerja ini ditutup paksa");
        QTest::newRow("a technician's sample, vi")
            << QStringLiteral("JC20261107-043") << false << QByteArray("T001") << QByteArray("tech123")
            << QByteArray("vi") << QStringLiteral("Lệnh này đã bị đóng cưỡng chế");
    }
    void theSetupScreensShowTheRefusalOfAClosedOrder()
    {
        QFETCH(QString, controlNo);
        QFETCH(bool, asksNg);
        QFETCH(QByteArray, employee);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, language);
        QFETCH(QString, refusal);
        // As for the production run page: the periodic refresh is put off for an hour, so the page
        // cannot learn of the close before the button is pressed.
        SetupRunPage::setRefreshPeriodForTests(std::chrono::hours(1));
        const auto restore = qScopeGuard([] { SetupRunPage::setRefreshPeriodForTests(SetupRunPage::kRefreshPeriod); });
        StandInScene scene(QSize(1280, 1000));
        setAppNavigator(&scene.navigator);
        // The application's navigator is a plain pointer to a member of this local scene. The
        // guard is declared after the scene, so it resets the pointer before the scene is
        // destroyed, also when a check fails early.
        const auto unset = qScopeGuard([] { setAppNavigator(nullptr); });
        Session user = standInSession(employee.constData(), password.constData());
        // The row's language replaces the one that came with the sign-in, on the session handed to
        // the page.
        user.language = QString::fromLatin1(language);
        auto* home = new SetupHomePage(user);
        scene.navigator.pushDetached(home, QStringLiteral("setup_home"));
        // The number is typed once the home page has nothing loading, so that the query starts
        // from a settled page.
        QTRY_VERIFY(SetupHomePageProbe::idle(home));
        SetupHomePageProbe::field(home)->setText(controlNo);
        buttonOf(home, "queryButton")->click();
        // The test takes the user's way in, from the order number to the page the query opens.
        // Which page comes up depends on the order: the rows name one at a setup stage and one at
        // its sample.
        QTRY_VERIFY(qobject_cast<SetupRunPage*>(scene.navigator.topPage()));
        QWidget* page = scene.navigator.topPage();
        // Waits until the page offers the completion, which shows that it has read the order as
        // still open before the close below is sent.
        QTRY_VERIFY(buttonOf(page, "completeButton")->isVisible() && buttonOf(page, "completeButton")->isEnabled());

        const BatchReply closed =
            awaitTask(sendBatchRequest(BatchEndpoint::ForceCloseJob, forceCloseJobBody(controlNo),
                                       standInCookie("A001", "admin123"), BatchRequestHabits::detail()));
        QVERIFY(closed.applied());
        const auto work = [&] {
            std::lock_guard lock(scene.standIn.state().mutex);
            return scene.standIn.state().machineWork[controlNo.toStdString()];
        };
        // As in the production test, the copy is taken after the close, so just a change made by
        // the press would show.
        const Json atClose = work();
        scene.snacks.clear();
        buttonOf(page, "completeButton")->click();
        if (asksNg) {
            QDialog* question = nullptr;
            QTRY_VERIFY((question = shownDialog("completeAskNgDialog")) != nullptr);
            clickIn(question, "noNgButton");
        }
        QTRY_VERIFY2(scene.snacks.all().contains(refusal), qPrintable(scene.snacks.all().join(QStringLiteral(" | "))));
        // Read once the refusal is on screen, when the server has already answered the press and
        // anything it stored would be there.
        QVERIFY2(work() == atClose, "nothing stored");
        // It read the order again: no completion left on it.
        QTRY_VERIFY(!buttonOf(page, "completeButton")->isVisible());
        // These checks apply to the sample's page: the notice in the refusal's words, no button to
        // start or report NG, and a process line that does not show the raw code "FORCE_CLOSED" to
        // the user. On the stage's page the check above, that the completion is gone, is the last.
        if (qobject_cast<SetupSamplePage*>(page)) {
            QCOMPARE(labelOf(page, "forceClosedNotice"), refusal);
            QVERIFY(!buttonOf(page, "startButton")->isVisible());
            QVERIFY(!buttonOf(page, "ngButton")->isVisible());
            QVERIFY(!labelOf(page, "processLine").contains(QStringLiteral("FORCE_CLOSED")));
        }
    }
};

TOVRA_TEST(ForceCloseEndToEndTest)
#include "force_close_e2e_test.moc"
