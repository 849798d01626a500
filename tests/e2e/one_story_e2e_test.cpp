#include "core/machine_fault/machine_fault_api.h"
#include "core/net/api_client.h"
#include "core/net/json_read.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "local_time.h"
#include "support/await.h"
#include "support/ng_gate.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

// Whether two replies tell one story: each walk of the stand-in reads every order, run and
// machine from its own lists, never from a list of chosen ones, and names what disagrees.

const QStringList kLanguages{QStringLiteral("zh-TW"), QStringLiteral("id"), QStringLiteral("vi")};

// A read of the stand-in, as it answered; an empty object when it answered no JSON.
Json readOf(const char* path, QueryItems query, const QString& cookie,
            const QString& language = QStringLiteral("zh-TW"))
{
    // The language goes into the query as well as to the client, so callers need not add it
    // themselves.
    query.append({QStringLiteral("lang"), language});
    const ApiClient client(QString::fromLatin1(path), ApiHabits{}, cookie, language);
    // The request has no time limit. A reply without JSON becomes an empty object, so a failed
    // read turns up later as absent lists and figures.
    return replyJson(awaitTask(client.getJson(std::move(query), TimeLimit::none()))).value_or(Json::object());
}

// The client is always given zh-TW. A caller that wants another language puts "lang" into the
// body, as machineNames does.
Json postOf(const char* path, Json body, const QString& cookie)
{
    const ApiClient client(QString::fromLatin1(path), ApiHabits{}, cookie, QStringLiteral("zh-TW"));
    return replyJson(awaitTask(client.postJson(std::move(body), TimeLimit::none()))).value_or(Json::object());
}

// What one walk reads of an order: its setup, its production (null when it has none) and its
// work-order detail.
struct OrderReplies {
    QString controlNo;
    Json setup;
    Json production;
    Json detail;
};

// Serves one pass over one state of the server: the mismatches and the counts add up and are not
// cleared, so a second pass needs a new Walk.
struct Walk {
    QString cookie;
    QStringList wrong;
    // How many figures each reply had compared, so that a walk that read nothing cannot pass.
    std::map<QString, int> compared;

    // The row is a short tag in square brackets that groups related mismatches, such as "[ng]" or
    // "[time]".
    void say(const char* row, const QString& what) { wrong << QStringLiteral("[%1] ").arg(QLatin1String(row)) + what; }

    Json setupOf(const QString& controlNo) const
    {
        return readOf("/api/setup_api.php", {{"action", "lookup"}, {"control_no", controlNo}}, cookie);
    }
    Json productionOf(const QString& controlNo) const
    {
        const Json reply = readOf("/api/production_api.php", {{"action", "lookup"}, {"control_no", controlNo}}, cookie);
        // A refused lookup becomes null. The checks ask for its stages without testing for null,
        // so they depend on jsonObjectList giving none for it.
        return reply.value("success", false) ? reply : Json();
    }

    // Every order the work-order records and the setup and production homes list.
    QStringList orders() const
    {
        // The set drops orders that several lists name and leaves the result sorted, so each order
        // is read once.
        std::set<QString> found;
        const Json counts = readOf("/api/records_api.php", {}, cookie);
        for (const auto& [category, count] : jsonMember(counts, "counts").items()) {
            (void)count;
            const QString listed = QString::fromStdString(category);
            // The categories are the keys of the counts reply. Completed orders are asked for by
            // type, the rest by their process.
            const QueryItems query = listed == QStringLiteral("completed") ? QueryItems{{"type", "completed"}}
                                                                           : QueryItems{{"process", listed}};
            for (const Json& order : jsonObjectList(readOf("/api/records_list_api.php", query, cookie), "jobs")) {
                found.insert(jsonText(order, "control_no"));
            }
        }
        // The home lists can name orders that the records do not, so both their lists, active and
        // recent, are added.
        for (const char* path : {"/api/setup_api.php", "/api/production_api.php"}) {
            const Json lists = readOf(path, {{"action", "home_lists"}}, cookie);
            for (const char* list : {"active", "recent"}) {
                for (const Json& entry : jsonObjectList(lists, list)) {
                    found.insert(jsonText(entry, "control_no"));
                }
            }
        }
        return QStringList(found.begin(), found.end());
    }

    std::vector<OrderReplies> read() const
    {
        // Each order takes three requests, one after another. Figures that grow with the clock can
        // differ between them for that reason alone, so workingTimes makes its own reads.
        std::vector<OrderReplies> all;
        for (const QString& controlNo : orders()) {
            all.push_back({controlNo, setupOf(controlNo), productionOf(controlNo),
                           readOf("/api/job_detail_api.php", {{"control_no", controlNo}}, cookie)});
        }
        return all;
    }

    // The production's setup state and piece time are the setup reply's, and the state the
    // work-order detail's.
    void setupStates(const OrderReplies& order)
    {
        // Keyed by stage number and not by position, so the two replies may list their stages in a
        // different order or number.
        std::map<long long, QString> setUp;
        std::map<long long, long long> pieceTime;
        for (const Json& stage : jsonObjectList(order.setup, "stages")) {
            setUp[jsonInt(stage, "stage_no")] = jsonText(stage, "status");
            pieceTime[jsonInt(stage, "stage_no")] = jsonInt(stage, "piece_seconds");
        }
        bool anySetUp = false;
        for (const Json& stage : jsonObjectList(order.production, "stages")) {
            const long long number = jsonInt(stage, "stage_no");
            const QString where = order.controlNo + QStringLiteral(" stage %1: ").arg(number);
            // A stage counts as having run when it has a running run or at least one completed
            // one.
            const bool ran =
                jsonMember(stage, "active_run").is_object() || !jsonObjectList(stage, "completed_runs").empty();
            const bool completed = stage.value("setup_completed", false);
            // Text for a stage the setup reply does not list. It is not "completed", so such a
            // stage must be neither set up nor run in the production reply.
            const QString setupReply = setUp.count(number) ? setUp[number] : QStringLiteral("no stage");
            // The flag must be true exactly when the setup reply says completed, and a
            // setup_status, where present, must be the same word. A flag of true beside a setup
            // reply of in_progress is reported.
            if (completed != (setupReply == QStringLiteral("completed"))
                || (stage.contains("setup_status") && jsonText(stage, "setup_status") != setUp[number])) {
                say("setup",
                    where
                        + QStringLiteral("production says set up %1 (%2), the setup reply %3")
                              .arg(completed)
                              .arg(jsonText(stage, "setup_status"), setupReply));
            }
            // Piece times are compared only for stages that both replies have; a stage absent from
            // the setup reply is left to the state check above.
            if (pieceTime.count(number) && jsonInt(stage, "piece_seconds") != pieceTime[number]) {
                say("piece",
                    where
                        + QStringLiteral("production's piece time %1 s, the setup reply's %2 s")
                              .arg(jsonInt(stage, "piece_seconds"))
                              .arg(pieceTime[number]));
            }
            // Work on a stage needs its setup completed first, whatever the production's own flag
            // says.
            if (ran && setupReply != QStringLiteral("completed")) {
                say("setup", where + QStringLiteral("runs without a setup (the setup reply: %1)").arg(setupReply));
            }
            anySetUp = anySetUp || completed;
        }
        const Json& copy = jsonMember(order.detail, "setup");
        // Only the number of setup stages is compared with the detail's copy, not their contents.
        if (jsonObjectList(copy, "stages").size() != jsonObjectList(order.setup, "stages").size()) {
            say("setup",
                order.controlNo
                    + QStringLiteral(": the detail holds %1 setup stages, the setup reply %2")
                          .arg(jsonObjectList(copy, "stages").size())
                          .arg(jsonObjectList(order.setup, "stages").size()));
        }
        for (const Json& process : jsonObjectList(order.detail, "processes")) {
            // One stage that production shows as set up is enough to forbid "not started" on the
            // detail's processes.
            if (anySetUp && jsonText(process, "current_setup_status") == QStringLiteral("not_started")) {
                say("setup", order.controlNo + QStringLiteral(": production set up, the detail says not started"));
            }
        }
    }

    // A stage's NG is the standing NG of the records listed under it, a run's of those that
    // name it; good and NG never pass what was processed; the detail's copy reads the same.
    void ngFigures(const OrderReplies& order)
    {
        std::map<long long, long long> byStage;
        std::map<long long, long long> byRun;
        for (const Json& record : jsonObjectList(order.production, "ng_records")) {
            // A voided record adds 0 but still creates its keys. A run whose records are all
            // voided is therefore compared as well, and must show an NG of 0.
            const long long quantity = record.value("is_voided", false) ? 0 : jsonInt(record, "quantity");
            byStage[jsonInt(record, "stage_no")] += quantity;
            byRun[jsonInt(record, "production_run_id")] += quantity;
        }
        const std::vector<Json> copies = jsonObjectList(jsonMember(order.detail, "production"), "stages");
        const std::vector<Json> stages = jsonObjectList(order.production, "stages");
        for (size_t index = 0; index < stages.size(); ++index) {
            const Json& stage = stages[index];
            const long long number = jsonInt(stage, "stage_no");
            const QString where = order.controlNo + QStringLiteral(" stage %1: ").arg(number);
            // A stage without records reads 0 from the map, so any NG it shows is reported.
            if (jsonInt(stage, "ng_qty") != byStage[number]) {
                say("ng",
                    where
                        + QStringLiteral("NG %1 above records adding to %2")
                              .arg(jsonInt(stage, "ng_qty"))
                              .arg(byStage[number]));
            }
            // An upper bound and not an equation: good 58 and NG 2 pass with 60 processed and with
            // 65, but not with 59.
            if (jsonInt(stage, "good_qty") + jsonInt(stage, "ng_qty") > jsonInt(stage, "processed_qty")) {
                say("good+ng",
                    where
                        + QStringLiteral("good %1 + NG %2 of %3 processed")
                              .arg(jsonInt(stage, "good_qty"))
                              .arg(jsonInt(stage, "ng_qty"))
                              .arg(jsonInt(stage, "processed_qty")));
            }
            // The running run joins the completed ones, so that its NG is compared with its
            // records in the same loop.
            std::vector<Json> runs = jsonObjectList(stage, "completed_runs");
            if (jsonMember(stage, "active_run").is_object()) {
                runs.push_back(jsonMember(stage, "active_run"));
            }
            for (const Json& run : runs) {
                const long long id = jsonInt(run, "id");
                // A run that no record names is not compared here; a figure of its own without
                // records shows up only through the stage's sum.
                if (byRun.count(id) && jsonInt(run, "ng_qty") != byRun[id]) {
                    say("ng",
                        where
                            + QStringLiteral("run %1 NG %2, its records %3")
                                  .arg(id)
                                  .arg(jsonInt(run, "ng_qty"))
                                  .arg(byRun[id]));
                }
                // The bound is asked of completed runs only, since a running run's processed
                // pieces need not be final yet.
                if (jsonText(run, "status") == QStringLiteral("completed")
                    && jsonInt(run, "good_qty") + jsonInt(run, "ng_qty") > jsonInt(run, "processed_qty")) {
                    say("good+ng", where + QStringLiteral("run %1 good + NG over its processed").arg(id));
                }
            }
            // Copies are matched by position, so the detail has to list its stages in the same
            // order as the production reply.
            if (index < copies.size()
                && (jsonInt(copies[index], "ng_qty") != jsonInt(stage, "ng_qty")
                    || jsonInt(copies[index], "good_qty") != jsonInt(stage, "good_qty")
                    || jsonInt(copies[index], "processed_qty") != jsonInt(stage, "processed_qty"))) {
                say("ng", where + QStringLiteral("the detail's copy differs"));
            }
        }
    }

    // No step of a work order made more good and NG pieces than it processed.
    void steps(const OrderReplies& order)
    {
        for (const Json& step : jsonObjectList(order.detail, "processes")) {
            // Counts the steps read; the test slot requires at least one.
            ++compared[QStringLiteral("steps")];
            if (jsonInt(step, "good_qty") + jsonInt(step, "ng_qty") > jsonInt(step, "processed_qty")) {
                say("good+ng",
                    order.controlNo
                        + QStringLiteral(" %1: good %2 + NG %3 of %4 processed")
                              .arg(jsonText(step, "process_name"))
                              .arg(jsonInt(step, "good_qty"))
                              .arg(jsonInt(step, "ng_qty"))
                              .arg(jsonInt(step, "processed_qty")));
            }
        }
    }

    // The NG statistics count an order's NG as its stages and its setup show it: over the last
    // year, so that every record falls in the period.
    void ngStatistics(const std::vector<OrderReplies>& orders)
    {
        const QString from = QString::fromStdString(devserver::localTimeAgo(360 * 24 * 3600).substr(0, 10));
        // A negative age lies in the future, so this is tomorrow's date, and a record made just
        // after midnight still falls in the period.
        const QString to = QString::fromStdString(devserver::localTimeAgo(-24 * 3600).substr(0, 10));
        const Json reply = readOf(
            "/api/stats_api.php",
            {{"action", "ng"}, {"period", "custom"}, {"date_from", from}, {"date_to", to}, {"all", "1"}}, cookie);
        std::map<QString, long long> counted;
        for (const Json& item : jsonObjectList(reply, "items")) {
            // The statistics can hold several rows for one order, so they are added up by control
            // number.
            counted[jsonText(item, "control_no")] += jsonInt(item, "ng_qty");
        }
        for (const OrderReplies& order : orders) {
            // Begins with the setup's NG from the detail and adds that of each production stage: a
            // setup with 3 and stages with 2 and 1 must be counted as 6 in the statistics.
            long long shown = jsonInt(jsonMember(order.detail, "job"), "setup_ng_qty");
            for (const Json& stage : jsonObjectList(order.production, "stages")) {
                shown += jsonInt(stage, "ng_qty");
            }
            ++compared[QStringLiteral("NG statistics")];
            // An order without a statistics row reads 0, so it passes only if its setup and its
            // stages show no NG either.
            if (counted[order.controlNo] != shown) {
                say("ng",
                    order.controlNo
                        + QStringLiteral(": the NG statistics count %1, its stages and setup show %2")
                              .arg(counted[order.controlNo])
                              .arg(shown));
            }
        }
    }

    // Every machine is named in each language: never by its code, nor in Chinese to an
    // Indonesian or Vietnamese reader, on the war room, the statistics and field work.
    void machineNames()
    {
        const auto named = [this](const QString& language, const QString& where, const QString& code,
                                  const QString& name) {
            // A single Han character makes the name Chinese. That is a fault only for the other
            // two languages, as the test below exempts zh-TW.
            const bool chinese =
                std::any_of(name.begin(), name.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
            ++compared[QStringLiteral("names")];
            // Three things count as unnamed: a blank name, the code repeated as the name, and
            // Chinese shown to a reader of another language.
            if (name.trimmed().isEmpty() || name == code || (language != QStringLiteral("zh-TW") && chinese)) {
                say("names", QStringLiteral("%1 in %2 on %3: \"%4\"").arg(code, language, where, name));
            }
        };
        for (const QString& language : kLanguages) {
            const Json board = readOf("/api/war_room_api.php", {{"action", "dashboard"}}, cookie, language);
            for (const Json& machine : jsonObjectList(board, "machines")) {
                const QString code = jsonText(machine, "machine_code");
                named(language, QStringLiteral("the war room"), code, jsonText(machine, "machine_name"));
                // Field work answers for one machine at a time, so each machine of the board costs
                // one request in each language.
                const Json status = postOf("/api/field_work_api.php",
                                           Json{{"action", "machine_status"},
                                                {"machine_code", code.toStdString()},
                                                {"lang", language.toStdString()}},
                                           cookie);
                named(language, QStringLiteral("field work"), code, jsonText(jsonMember(status, "machine"), "name"));
            }
            // The machine statistics are read once for each language, and every row must carry a
            // proper name next to its code.
            const Json stats =
                readOf("/api/stats_api.php", {{"action", "machines"}, {"period", "today"}}, cookie, language);
            for (const Json& row : jsonObjectList(stats, "rows")) {
                named(language, QStringLiteral("the statistics"), jsonText(row, "machine_code"),
                      jsonText(row, "machine_name"));
            }
        }
    }

    // A running run's working time, as its own reply gives it now.
    struct Running {
        QString controlNo;
        QString machine;
        long long id = 0;
        // Tells which reply the run came from, and so which one runSecondsNow reads again.
        bool setup = false;
        // In seconds, as localSecondsOf gives it; the statistics period and the midnight in
        // workingTimes are worked out from it.
        long long start = 0;
    };

    long long runSecondsNow(const Running& run) const
    {
        const Json reply = run.setup ? setupOf(run.controlNo) : productionOf(run.controlNo);
        // Gives the run's seconds, or -1 for anything that is not this run. Taking the largest
        // then finds the run wherever it stands: -1, -1 and 840 give 840.
        const auto ofRun = [&](const Json& candidate) {
            return candidate.is_object() && jsonInt(candidate, "id") == run.id ? jsonInt(candidate, "duration_seconds")
                                                                               : -1;
        };
        long long seconds = ofRun(jsonMember(reply, "sample_run"));
        for (const Json& stage : jsonObjectList(reply, "stages")) {
            seconds = std::max(seconds, ofRun(jsonMember(stage, "active_run")));
        }
        // Still -1 when the run is no longer active in the reply, for example because it ended
        // between two reads.
        return seconds;
    }

    // The statistics' time of the machine from the day the run started on: only its runs work it
    // then, as no other run on it ended since. The period ends tomorrow, so that a midnight
    // between two reads cuts nothing off (the statistics count up to now).
    long long statisticsSeconds(const Running& run) const
    {
        const QString from = QString::fromStdString(devserver::localTimeAt(run.start).substr(0, 10));
        const QString to = QString::fromStdString(devserver::localTimeAgo(-24 * 3600).substr(0, 10));
        const Json reply =
            readOf("/api/stats_api.php",
                   {{"action", "machines"}, {"period", "custom"}, {"date_from", from}, {"date_to", to}}, cookie);
        long long seconds = 0;
        for (const Json& row : jsonObjectList(reply, "rows")) {
            if (jsonText(row, "machine_code") == run.machine) {
                // Setup and production time are added, because the statistics split a machine's
                // time by kind while the caller compares the time as a whole.
                seconds += jsonInt(row, "setup_seconds") + jsonInt(row, "production_seconds");
            }
        }
        return seconds;
    }

    // A running run's working time in its own reply, field work, the war room (while it works)
    // and the statistics, each read between two reads of its own reply, within a minute.
    void workingTimes(const std::vector<OrderReplies>& orders)
    {
        std::vector<Running> running;
        std::map<QString, long long> lastEnded; // machine → the latest end of a run that ended on it
        const auto ended = [&](const Json& run) {
            // Runs in another state have no end to note. For a completed one the later of end_at
            // and completed_at counts.
            if (jsonText(run, "status") == QStringLiteral("completed")) {
                const long long at = std::max(devserver::localSecondsOf(jsonMember(run, "end_at")),
                                              devserver::localSecondsOf(jsonMember(run, "completed_at")));
                long long& latest = lastEnded[jsonText(run, "machine_no").toUpper()];
                latest = std::max(latest, at);
            }
        };
        // Notes a run that is in progress for the comparison below and passes the same run to
        // ended, so a completed one in an active place is not lost.
        const auto take = [&](const QString& controlNo, const Json& run, bool setup) {
            if (run.is_object() && jsonText(run, "status") == QStringLiteral("in_progress")) {
                // The machine is stored in upper case, as in lastEnded, so that the two match; the
                // replies' machine codes are later compared with it as they stand.
                running.push_back({controlNo, jsonText(run, "machine_no").toUpper(), jsonInt(run, "id"), setup,
                                   devserver::localSecondsOf(jsonMember(run, "start_at"))});
            }
            ended(run);
        };
        for (const OrderReplies& order : orders) {
            for (const Json& stage : jsonObjectList(order.setup, "stages")) {
                take(order.controlNo, jsonMember(stage, "active_run"), true);
                // The setup reply gives a stage's latest run beside the active one, which is where
                // a setup that has already ended is found.
                ended(jsonMember(stage, "latest_run"));
            }
            take(order.controlNo, jsonMember(order.setup, "sample_run"), true);
            for (const Json& stage : jsonObjectList(order.production, "stages")) {
                take(order.controlNo, jsonMember(stage, "active_run"), false);
                for (const Json& done : jsonObjectList(stage, "completed_runs")) {
                    ended(done);
                }
            }
        }
        // The whole of the orders has been gone through by now, so lastEnded knows the ends from
        // all of them before the first machine is judged.
        for (const Running& run : running) {
            // Time goes on while the other modules are read. This read and the one after them give
            // the range in which their figures must lie.
            const long long before = runSecondsNow(run);
            const Json status = postOf(
                "/api/field_work_api.php",
                Json{{"action", "machine_status"}, {"machine_code", run.machine.toStdString()}, {"lang", "zh-TW"}},
                cookie);
            const long long fieldWork = jsonInt(jsonMember(status, "occupancy"), "actual_seconds");
            // Stays empty when the war room shows the machine in another group, such as a fault,
            // and the comparison with it is then left out.
            std::optional<long long> warRoom;
            for (const Json& machine :
                 jsonObjectList(readOf("/api/war_room_api.php", {{"action", "dashboard"}}, cookie), "machines")) {
                const QString group = jsonText(machine, "status_group");
                if (jsonText(machine, "machine_code") == run.machine
                    && (group == QStringLiteral("production") || group == QStringLiteral("setup"))) {
                    warRoom = jsonInt(machine, "elapsed_seconds");
                }
            }
            const std::tm startDay = devserver::localCalendarAt(run.start);
            std::tm midnight = startDay;
            midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
            // For a run started at 10:00, another that ended on the machine at 08:30 that day lies
            // after midnight and shares the statistics' days, so the comparison is dropped. An end
            // at 17:00 the day before does no harm, and a machine without any end reads 0.
            const bool alone = lastEnded[run.machine] < devserver::localSecondsOfCalendar(midnight);
            const std::optional<long long> statistics =
                alone ? std::optional<long long>(statisticsSeconds(run)) : std::nullopt;
            const long long after = runSecondsNow(run);
            const auto check = [&](const char* reply, long long seconds) {
                ++compared[QLatin1String(reply)];
                // Allows a minute beyond either read: with 600 s before and 605 s after, 540 to
                // 665 s pass. The smaller and the larger are picked, so the check does not depend
                // on the time having grown.
                if (seconds < std::min(before, after) - 60 || seconds > std::max(before, after) + 60) {
                    say("time",
                        QStringLiteral("%1 run %2 on %3: %4 s in %5, %6..%7 s in its own reply")
                            .arg(run.controlNo)
                            .arg(run.id)
                            .arg(run.machine)
                            .arg(seconds)
                            .arg(QLatin1String(reply))
                            .arg(before)
                            .arg(after));
                }
            };
            // Field work is compared for every running run; the war room and the statistics only
            // where the cases above left a figure.
            check("field work", fieldWork);
            if (warRoom) {
                check("the war room", *warRoom);
            }
            if (statistics) {
                check("the statistics", *statistics);
            }
        }
    }

    QStringList walk()
    {
        const std::vector<OrderReplies> all = read();
        // Recorded before the checks, so that a walk which found no orders is noticed by the slot.
        compared[QStringLiteral("orders")] = int(all.size());
        for (const OrderReplies& order : all) {
            setupStates(order);
            ngFigures(order);
            steps(order);
        }
        // These checks need more than one order: the statistics are compared with the whole list,
        // and the working times with all runs on a machine. The names depend on no order.
        ngStatistics(all);
        workingTimes(all);
        machineNames();
        return wrong;
    }
};

// The writes a row makes before its walk.
using Writes = std::function<void(const QString& cookie)>;

// Reads a module's home lists; the callers below use the "active" one to find something to write
// to.
Json homeLists(const char* path, const QString& cookie)
{
    return readOf(path, {{"action", "home_lists"}}, cookie);
}

// The first running production run that works (not paused), of any order.
std::optional<std::pair<QString, Json>> workingProductionRun(const QString& cookie, int skip = 0)
{
    for (const Json& entry : jsonObjectList(homeLists("/api/production_api.php", cookie), "active")) {
        const QString controlNo = jsonText(entry, "control_no");
        const Json production =
            readOf("/api/production_api.php", {{"action", "lookup"}, {"control_no", controlNo}}, cookie);
        for (const Json& stage : jsonObjectList(production, "stages")) {
            const Json& run = jsonMember(stage, "active_run");
            // skip is tested last, so only runs that meet the other conditions use it up. With a
            // skip of 1 the first match compares 1 with 0 and is passed over, and the second
            // compares 0 with 0 and is returned.
            if (run.is_object() && !run.value("timing_paused", false) && !stage.value("fault_active", false)
                && skip-- == 0) {
                return std::pair{controlNo, run};
            }
        }
    }
    return std::nullopt;
}

void completeASetup(const QString& cookie)
{
    const SetupApi setup(cookie, QStringLiteral("zh-TW"));
    for (const Json& entry : jsonObjectList(homeLists("/api/setup_api.php", cookie), "active")) {
        const SetupPayload payload = awaitTask(setup.lookup(jsonText(entry, "control_no")));
        // A setup in the active list may have no running run or a paused one; the first that
        // really runs is completed and the search ends there.
        if (payload.activeRun && !payload.activeRun->timingPaused) {
            awaitTask(setup.completeSetup(setupGate(jsonText(entry, "control_no")), 60));
            return;
        }
    }
    // Reached only when no active setup was running. It marks the test as failed, and the slot
    // stops before its walk.
    QFAIL("no setup runs");
}

void registerNgOnARunAndCompleteAnother(const QString& cookie)
{
    const ProductionApi production(cookie, QStringLiteral("zh-TW"));
    // One reason serves for both registrations; the list must not be empty.
    const long long reason = jsonInt(awaitTask(production.ngOptions()).front(), "id");
    const auto kept = workingProductionRun(cookie);
    // Leaves only this helper when there is no run; the slot asks for the failure afterwards.
    QVERIFY(kept);
    awaitTask(production.addNg(productionGate(kept->first), ngQty(2), ngEntry(reason, jsonInt(kept->second, "id")),
                               QString()));
    // The first run keeps working after its NG is registered, so passing over one match gives a
    // different run to complete.
    const auto done = workingProductionRun(cookie, 1);
    QVERIFY(done);
    awaitTask(production.addNg(productionGate(done->first), ngQty(1), ngEntry(reason, jsonInt(done->second, "id")),
                               QString()));
    // Completes the run at its planned quantity and hands over the 1 NG registered just before, so
    // that the pieces given and the record agree.
    awaitTask(production.completeRun(productionGate(done->first), jsonInt(done->second, "id"),
                                     jsonInt(done->second, "planned_qty"), ngQty(1)));
}

void reportAndClearAFault(const QString& cookie)
{
    const auto running = workingProductionRun(cookie);
    QVERIFY(running);
    const MachineFaultApi faults(cookie, QStringLiteral("zh-TW"));
    const QString machine = jsonText(running->second, "machine_no");
    // Reporting a fault needs the job's id and its current process. The production run holds
    // neither in what is used here, so they come from the work-order detail.
    const Json detail = readOf("/api/job_detail_api.php", {{"control_no", running->first}}, cookie);
    awaitTask(faults.start(running->first, jsonInt(jsonMember(detail, "job"), "id"), machine,
                           jsonText(jsonMember(detail, "job"), "current_process"), jsonInt(running->second, "stage_no"),
                           QStringLiteral("production")));
    // Cleared at once, so the walk looks at the figures after a fault has come and gone, not
    // during one.
    awaitTask(faults.clear(machine));
}

void voidAnNgRecord(const QString& cookie)
{
    const ProductionApi production(cookie, QStringLiteral("zh-TW"));
    for (const Json& entry : jsonObjectList(homeLists("/api/production_api.php", cookie), "active")) {
        const QString controlNo = jsonText(entry, "control_no");
        const Json reply = readOf("/api/production_api.php", {{"action", "lookup"}, {"control_no", controlNo}}, cookie);
        for (const Json& record : jsonObjectList(reply, "ng_records")) {
            // Only a record that this user may void and that still stands will do. The first one
            // is voided and the helper returns, so the row makes a single write.
            if (record.value("can_void", false) && !record.value("is_voided", false)) {
                awaitTask(
                    production.voidNg(productionGate(controlNo), productionRecord(controlNo, jsonInt(record, "id"))));
                return;
            }
        }
    }
    QFAIL("no NG record to void");
}

} // namespace

// Lets QTest carry a Writes in a data column. The macro has to stand at global scope, hence after
// the unnamed namespace.
Q_DECLARE_METATYPE(Writes)

// Every seeded order, run and machine tells one story before and after the writes users make.
class OneStoryE2eTest : public QObject {
    Q_OBJECT

private slots:
    void everyReplyShowsAFigureAlike_data()
    {
        QTest::addColumn<Writes>("writes");
        // Writes nothing, so it checks the seeded state itself. If this row fails too, the trouble
        // does not come from a write.
        QTest::newRow("seeded") << Writes([](const QString&) {});
        // The function is wrapped in Writes explicitly, because the value streamed into a row must
        // have the very type its column was declared with.
        QTest::newRow("a setup completed") << Writes(completeASetup);
        QTest::newRow("NG on a running run, another completed with NG") << Writes(registerNgOnARunAndCompleteAnother);
        QTest::newRow("a fault reported and cleared") << Writes(reportAndClearAFault);
        QTest::newRow("an NG record voided") << Writes(voidAnNgRecord);
    }

    void everyReplyShowsAFigureAlike()
    {
        QFETCH(Writes, writes);
        // A new server for each row, so the writes of one row do not reach the next.
        StandIn standIn;
        QVERIFY(standIn.port > 0);
        const QString cookie = standInCookie("A001", "admin123");
        // Without a cookie the reads would answer nothing of use, and the failure would show up
        // far from its cause.
        QVERIFY(!cookie.isEmpty());
        writes(cookie);
        // A failed check inside a writing helper returns only from that helper; without this test
        // the walk would go on over a state that was not prepared.
        if (QTest::currentTestFailed()) {
            return;
        }
        Walk walk{cookie, {}, {}};
        const QStringList wrong = walk.walk();
        // These names must match the keys that Walk counts under, letter for letter, since
        // operator[] gives 0 for an unknown key and the check then fails.
        for (const char* read : {"orders", "steps", "names", "field work", "the war room", "the statistics"}) {
            QVERIFY2(walk.compared[QLatin1String(read)] > 0, read);
        }
        // Every disagreement whole, as a failure message is cut short.
        for (const QString& line : wrong) {
            qWarning().noquote() << line;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 disagreements, listed above").arg(wrong.size())));
    }
};

// As the class is defined in a source file, its generated .moc is included below it.
TOVRA_TEST(OneStoryE2eTest)

#include "one_story_e2e_test.moc"
