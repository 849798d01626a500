/*
 * Works out today's statistics afresh from the records of the fault, production, setup, NG and war
 * room modules and compares them with what the statistics report. Each data row pairs a check,
 * which returns an empty string or a description of what disagrees, with a write that changes the
 * records. The test runs the check, the write and the check again on one scene with its own
 * server. Running work grows with the clock, so several checks note the time before and after a
 * read and accept a figure between the results for those two instants.
 */
#include "core/admin/admin_api.h"
#include "core/exception/exception_api.h"
#include "core/machine_fault/machine_fault_api.h"
#include "core/net/json_read.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "core/stats/stats_api.h"
#include "core/war_room/war_room_api.h"
#include "core/war_room/war_room_records.h"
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
#include <set>

namespace {

// Whole seconds since the epoch, the scale on which the times in these checks are compared.
long long statsTestNow()
{
    return static_cast<long long>(std::time(nullptr));
}

// Puts a record's local time text on the same scale as statsTestNow. A missing time becomes -1,
// which lies before today's midnight, so a start that is missing counts from midnight and a due
// time that is missing counts as not due today.
long long statsTestSecondsOf(const std::optional<QString>& text)
{
    return text ? devserver::localSecondsOf(Json(text->toStdString())) : -1;
}

// Taiwan's midnight of the day `at` falls in.
long long statsTestMidnight(long long at)
{
    // Goes through the calendar form in the server's local time and clears the clock fields, so
    // 14:05:09 becomes 00:00:00 of the same date whatever time zone the test machine uses.
    std::tm day = devserver::localCalendarAt(at);
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    return devserver::localSecondsOfCalendar(day);
}

// The seconds of [from, to) that fall today, as far as `now`.
long long todayPart(long long from, long long to, long long now)
{
    // With midnight at 1000 and now at 5000, a stretch from 400 to 3000 gives 3000 - 1000 = 2000.
    // One from 400 to 900 ended before today: 900 - 1000 is negative and is raised to 0.
    return std::max(0LL, std::min(to, now) - std::max(from, statsTestMidnight(now)));
}

// The clients of one admin session, in zh-TW.
struct StatsScene {
    // The order of these members matters, because they are initialised from top to bottom: the
    // server must run before the sign-in that yields the cookie, and the clients below need the
    // cookie. They are destroyed in reverse, so the clients go before the server.
    StandIn standIn;
    QString cookie = standInCookie("A001", "admin123");
    StatsApi stats{cookie, QStringLiteral("zh-TW")};
    MachineFaultApi faults{cookie, QStringLiteral("zh-TW")};
    ProductionApi production{cookie, QStringLiteral("zh-TW")};
    SetupApi setup{cookie, QStringLiteral("zh-TW")};
    WarRoomApi warRoom{cookie, QStringLiteral("zh-TW")};
    ExceptionApi ng{cookie, QStringLiteral("zh-TW")};

    // Fetches one statistics action for the period "today" and waits for the reply, so the figures
    // can be held against times counted from midnight.
    Json read(const char* action) const
    {
        return *awaitTask(
            stats.get(QString::fromLatin1(action), {{QStringLiteral("period"), QStringLiteral("today")}}));
    }
    // Makes a fresh read on each call. A machine without a row gives an empty object instead of a
    // failure.
    Json machineToday(const QString& code) const
    {
        for (const Json& row : jsonObjectList(read("machines"), "rows")) {
            if (jsonText(row, "machine_code") == code) {
                return row;
            }
        }
        return Json::object();
    }
    // The lathe and mill orders; `producing` keeps those with production stages.
    QStringList machineOrders(bool producing = false)
    {
        // Reads the server's state directly instead of through a request, so the mutex is held
        // during the walk. The order numbers are copied out and the lock is released on return,
        // before the callers send their lookups.
        std::lock_guard lock(standIn.server.state().mutex);
        QStringList orders;
        for (const auto& [controlNo, work] : standIn.server.state().machineWork.items()) {
            // An order without a production part, or without stages in it, reads as having no
            // stages and is dropped when `producing` is set.
            if (!producing || !work.value("production", Json::object()).value("stages", Json::array()).empty()) {
                orders << QString::fromStdString(controlNo);
            }
        }
        return orders;
    }
};

// A figure read between two instants, against what the records give at each: it lies between.
QString notBetween(const char* what, long long figure, long long atStart, long long atEnd)
{
    // The bounds may come in either order. With 120 and 122, a figure of 121 gives an empty string
    // and 119 gives the message.
    if (figure >= std::min(atStart, atEnd) && figure <= std::max(atStart, atEnd)) {
        return {};
    }
    return QStringLiteral("%1: %2, the records give %3..%4").arg(what).arg(figure).arg(atStart).arg(atEnd);
}

// The machine's fault time today from its fault records, at `now`.
long long faultToday(const std::vector<MachineFaultRecord>& records, long long now)
{
    long long seconds = 0;
    for (const MachineFaultRecord& fault : records) {
        // A fault still active has no end yet, so it is counted up to `now`.
        const long long cleared =
            fault.status == QLatin1String("active") ? now : statsTestSecondsOf(fault.faultClearedAt);
        // A fault cleared before midnight adds 0, and one that began yesterday counts from
        // midnight.
        seconds += todayPart(statsTestSecondsOf(fault.faultStartedAt), cleared, now);
    }
    return seconds;
}

// The machine's time today adds up: its fault time is its fault records', and no figure is
// longer than the day so far.
QString machineTimeAmiss(StatsScene& scene, const QString& code, long long* production = nullptr)
{
    // Brackets the read of the row. The fault list comes later, but faultToday evaluates it at
    // these two instants, so the delay does not widen the accepted range.
    const long long before = statsTestNow();
    const Json row = scene.machineToday(code);
    const long long after = statsTestNow();
    const std::vector<MachineFaultRecord> records = awaitTask(scene.faults.list(code));
    QStringList wrong;
    wrong << notBetween("fault", jsonInt(row, "fault_seconds"), faultToday(records, before),
                        faultToday(records, after));
    // The available time is the day so far: a read between 10:00:00 and 10:00:01 must give 36000
    // or 36001 seconds.
    wrong << notBetween("available", jsonInt(row, "available_seconds"), before - statsTestMidnight(before),
                        after - statsTestMidnight(before));
    // Two sums must hold exactly within one row, since its figures come from the same reply. For
    // example, setup 600 and production 3000 make used 3600, and with fault 1200 and idle 31200
    // they make available 36000.
    const long long used = jsonInt(row, "setup_seconds") + jsonInt(row, "production_seconds");
    if (used != jsonInt(row, "used_seconds")
        || used + jsonInt(row, "fault_seconds") + jsonInt(row, "idle_seconds") != jsonInt(row, "available_seconds")) {
        wrong << QStringLiteral("setup + production + fault + idle ≠ available: %1")
                     .arg(QString::fromStdString(row.dump()));
    }
    // Hands the caller the figure from this very read, because a second read could already show a
    // later value.
    if (production) {
        *production = jsonInt(row, "production_seconds");
    }
    // A figure that agrees left an empty string in the list. Joined as they are, two of them would
    // give a line break, and the caller would take that for a disagreement.
    wrong.removeAll(QString());
    return wrong.join(u'\n');
}

// A run's time today at `now`: from its start to its end, less the stretches it stood still (its
// pauses, an open one lasting to its end) or its machine was down.
long long runToday(const ProductionRunInfo& run, const std::vector<MachineFaultRecord>& faults, long long now)
{
    // A run begun before today counts from midnight.
    const long long start = std::max(statsTestSecondsOf(run.startAt), statsTestMidnight(now));
    // A run that is not completed lasts up to `now`.
    const long long end = run.status == QLatin1String("completed") ? statsTestSecondsOf(run.completedAt) : now;
    std::vector<std::pair<long long, long long>> stopped;
    // A stretch without an end is still open and lasts to the run's end, which is `now` for a run
    // still going.
    const auto stop = [&](const std::optional<QString>& from, const std::optional<QString>& to) {
        stopped.emplace_back(statsTestSecondsOf(from), to ? statsTestSecondsOf(to) : end);
    };
    for (const ProductionFaultPauseInfo& pause : run.faultPauses) {
        stop(pause.pausedAt, pause.resumedAt);
    }
    for (const ProductionAbnormalPauseInfo& pause : run.abnormalPauses) {
        stop(pause.pausedAt, pause.resumedAt);
    }
    // The machine's faults join the same list as the pauses. A fault may overlap a pause recorded
    // for it, and the sweep below counts the shared time once.
    for (const MachineFaultRecord& fault : faults) {
        stop(fault.faultStartedAt, fault.status == QLatin1String("active") ? std::nullopt : fault.faultClearedAt);
    }
    // The sweep needs the stretches by start time. If a later one came first, `reached` would jump
    // past working time that lies before it.
    std::sort(stopped.begin(), stopped.end());
    long long worked = 0;
    long long reached = start; // how far the run is counted
    // Adds up the gaps between the stretches. For a run from 0 to 100 that stood still 20 to 40,
    // 30 to 50 and 80 to 90, the gaps are 20, 0 and 30, and the tail after 90 adds 10, so 60
    // seconds were worked.
    for (auto [from, to] : stopped) {
        // The upper limit is never below `start`, as std::clamp requires. For a run that ended
        // before midnight `end` is less than `start`, the stretches shrink to nothing and the
        // result is 0.
        from = std::clamp(from, start, std::max(start, end));
        to = std::clamp(to, start, std::max(start, end));
        worked += std::max(0LL, from - reached);
        reached = std::max(reached, to);
    }
    // The tail runs from the last stop to the run's end. A stop that is still open reaches to the
    // end and leaves a tail of 0.
    return worked + std::max(0LL, end - reached);
}

// The run of that id in the order, running or done.
std::optional<ProductionRunInfo> runOf(const ProductionPayload& payload, long long id)
{
    // Looks through the completed runs before the active ones, so the same id is found on both
    // sides of a write that completes the run. An unknown id gives an empty optional.
    for (const ProductionStageInfo& stage : payload.stages) {
        for (const ProductionRunInfo& run : stage.completedRuns) {
            if (run.id == id) {
                return run;
            }
        }
    }
    for (const ProductionStageInfo& stage : payload.stages) {
        if (stage.activeRun && stage.activeRun->id == id) {
            return stage.activeRun;
        }
    }
    return std::nullopt;
}

// The machine's production today is the time of the order's run on it, less its faults.
QString productionAmiss(StatsScene& scene, const QString& code, const QString& controlNo, long long runId)
{
    // This pair of instants encloses the call that reads the figure, so it also encloses the
    // moment at which the production time was taken.
    const long long before = statsTestNow();
    long long production = 0;
    const QString time = machineTimeAmiss(scene, code, &production);
    const long long after = statsTestNow();
    // The order and the faults are read after the figure. Both checks run with no write under way,
    // so the records still describe the moment of the figure.
    const std::optional<ProductionRunInfo> run = runOf(awaitTask(scene.production.lookup(controlNo)), runId);
    if (!run) {
        return QStringLiteral("no run %1").arg(runId);
    }
    const std::vector<MachineFaultRecord> faults = awaitTask(scene.faults.list(code));
    const QString produced =
        notBetween("production", production, runToday(*run, faults, before), runToday(*run, faults, after));
    // Trimming removes the line break between the two parts, so that two empty parts give an empty
    // result.
    return (time + u'\n' + produced).trimmed();
}

// LATHE_01 has no run since its fault of two days ago: no setup, no production.
QString lathe01Amiss(StatsScene& scene)
{
    const Json row = scene.machineToday(QStringLiteral("LATHE_01"));
    // The sums in machineTimeAmiss would still add up if idle time were reported as production, so
    // the zeros are checked on their own first.
    if (jsonInt(row, "production_seconds") != 0 || jsonInt(row, "setup_seconds") != 0) {
        return QStringLiteral("LATHE_01 worked: %1").arg(QString::fromStdString(row.dump()));
    }
    return machineTimeAmiss(scene, QStringLiteral("LATHE_01"));
}

// Every setup and sample completed today, newest first, each with the time its order shows.
QString drawingsAmiss(StatsScene& scene)
{
    struct Done {
        QString completedAt;
        QString controlNo;
        long long seconds;
    };
    std::vector<Done> expected;
    // The first ten characters of the local time text are its date, which is compared with the
    // start of the records' times.
    const QString today = QString::fromStdString(devserver::localTimeAgo(0).substr(0, 10));
    for (const QString& controlNo : scene.machineOrders()) {
        const SetupPayload payload = awaitTask(scene.setup.lookup(controlNo));
        std::vector<SetupRunInfo> runs;
        for (const SetupStageInfo& stage : payload.stages) {
            // Each stage contributes its latest run at most, and the order's sample run joins the
            // same list below.
            if (stage.latestRun) {
                runs.push_back(*stage.latestRun);
            }
        }
        if (payload.sampleRun) {
            runs.push_back(*payload.sampleRun);
        }
        for (const SetupRunInfo& run : runs) {
            // A run without an end time, or completed on another day, is left out. A completed run
            // without a duration is kept with -1 seconds.
            if (run.status == QLatin1String("completed") && run.endAt && run.endAt->startsWith(today)) {
                expected.push_back({*run.endAt, controlNo, run.durationSeconds.value_or(-1)});
            }
        }
    }
    // The times are compared as text, newest first. Runs that ended in the same second go by order
    // number, which makes the expected order definite, since std::sort promises nothing about
    // equal elements.
    std::sort(expected.begin(), expected.end(), [](const Done& a, const Done& b) {
        return a.completedAt != b.completedAt ? a.completedAt > b.completedAt : a.controlNo < b.controlNo;
    });
    // The two reads must be identical in content and order, because completed work no longer
    // changes with the clock.
    const std::vector<Json> first = jsonObjectList(scene.read("drawing_history"), "items");
    const std::vector<Json> second = jsonObjectList(scene.read("drawing_history"), "items");
    if (first != second) {
        return QStringLiteral("two reads differ");
    }
    // Both sides are written as lines of the same form, such as time, order and seconds. Comparing
    // the lists therefore covers the number of entries, their order and their content, and the
    // message can print both.
    QStringList shown;
    QStringList held;
    for (const Json& item : first) {
        shown << QStringLiteral("%1 %2 %3 s")
                     .arg(jsonText(item, "completed_at"), jsonText(item, "control_no"))
                     .arg(jsonInt(item, "setup_seconds"));
    }
    for (const Done& done : expected) {
        held << QStringLiteral("%1 %2 %3 s").arg(done.completedAt, done.controlNo).arg(done.seconds);
    }
    return shown == held ? QString() : QStringLiteral("shown [%1], held [%2]").arg(shown.join(", "), held.join(", "));
}

long long sumOf(const std::vector<Json>& list, const char* key)
{
    long long total = 0;
    for (const Json& entry : list) {
        total += jsonInt(entry, key);
    }
    return total;
}

// Today's setup time is one figure for each technician on the technicians' and the people's
// screens, and no more than the machines' (one may set up two machines at once); none is longer
// than the day so far, and the setups are counted alike.
QString setupTimeAmiss(StatsScene& scene)
{
    const long long before = statsTestNow();
    const Json setup = scene.read("technician_setup");
    const Json people = scene.read("people");
    // A setup still running counts up to each read, so the later read may be longer by as much
    // as the time between them.
    const long long readsSpan = statsTestNow() - before;
    // Read last on purpose. A setup still running can only have grown since the people were read,
    // so the machines' total may be larger than the people's but not smaller.
    const Json machines = scene.read("machines");
    // Taken after the last read, so a figure in any of the three replies that is larger than this
    // is longer than the day so far.
    const long long elapsed = statsTestNow() - statsTestMidnight(before);
    // Adds up by name, because a technician may appear in both departments while the people's
    // screen is compared as one total for each name.
    std::map<QString, long long> technicians;
    for (const char* dept : {"lathe", "mill"}) {
        for (const Json& person : jsonObjectList(jsonMember(setup, "groups"), dept)) {
            technicians[jsonText(person, "operator_name")] += jsonInt(person, "setup_seconds");
        }
    }
    std::map<QString, long long> masters;
    for (const Json& person : jsonObjectList(people, "masters")) {
        masters[jsonText(person, "operator_name")] += jsonInt(person, "setup_seconds");
    }
    const std::vector<Json> rows = jsonObjectList(machines, "rows");
    QStringList wrong;
    // Uses the names of both screens. Someone who appears on one of them reads as 0 seconds on the
    // other and is still compared.
    std::set<QString> names;
    for (const auto& [name, seconds] : technicians) {
        names.insert(name);
    }
    for (const auto& [name, seconds] : masters) {
        names.insert(name);
    }
    for (const QString& name : names) {
        // The people were read second. If the technicians' figure is 300 and the reads span 1
        // second, 300 and 301 are accepted, while 299 and 302 are reported.
        const long long later = masters[name] - technicians[name];
        if (later < 0 || later > readsSpan) {
            wrong << QStringLiteral("%1: technicians %2 s, people %3 s")
                         .arg(name)
                         .arg(technicians[name])
                         .arg(masters[name]);
        }
    }
    long long byPeople = 0;
    for (const auto& [name, seconds] : masters) {
        byPeople += seconds;
        if (seconds > elapsed || technicians[name] > elapsed) {
            wrong << QStringLiteral("%1 set up %2 s of %3 s today").arg(name).arg(seconds).arg(elapsed);
        }
    }
    // Applies the same limit to each machine, since its setup time cannot exceed the day either.
    for (const Json& row : rows) {
        if (jsonInt(row, "setup_seconds") > elapsed) {
            wrong << QStringLiteral("longer than today: %1").arg(QString::fromStdString(row.dump()));
        }
    }
    // A total of 0 is reported too, because the comparisons above would pass if nobody had any
    // setup time today.
    if (byPeople == 0 || byPeople > sumOf(rows, "setup_seconds")) {
        wrong << QStringLiteral("people %1 s, machines %2 s").arg(byPeople).arg(sumOf(rows, "setup_seconds"));
    }
    // Counts do not grow with the clock, so they must agree exactly although the replies were read
    // one after the other.
    if (sumOf(jsonObjectList(people, "masters"), "setup_count") != sumOf(rows, "setup_count")) {
        wrong << QStringLiteral("setup count: people %1, machines %2")
                     .arg(sumOf(jsonObjectList(people, "masters"), "setup_count"))
                     .arg(sumOf(rows, "setup_count"));
    }
    return wrong.join(u'\n');
}

// Today's completed and overdue production runs per department, from the orders' runs.
QString summaryAmiss(StatsScene& scene)
{
    const long long before = statsTestNow();
    const Json summary = scene.read("summary");
    const long long after = statsTestNow();
    std::map<std::string, long long> completed;
    // A run can pass its due time while the summary is being read, so the overdue count has a
    // value for each of the two instants. The completed count needs only one.
    std::map<std::string, std::pair<long long, long long>> overdue; // at the first read, at the last
    const QString today = QString::fromStdString(devserver::localTimeAgo(0).substr(0, 10));
    for (const QString& controlNo : scene.machineOrders(true)) {
        const ProductionPayload payload = awaitTask(scene.production.lookup(controlNo));
        for (const ProductionStageInfo& stage : payload.stages) {
            // Copies the completed runs and adds the active one, so that both kinds go through the
            // same counting.
            std::vector<ProductionRunInfo> runs = stage.completedRuns;
            if (stage.activeRun) {
                runs.push_back(*stage.activeRun);
            }
            for (const ProductionRunInfo& run : runs) {
                // The department comes from the machine's code: LATHE_03 counts for lathe, and a
                // code that does not begin with LATHE counts for mill.
                const std::string dept = run.machineNo.startsWith(QLatin1String("LATHE")) ? "lathe" : "mill";
                const bool done = run.status == QLatin1String("completed");
                completed[dept] += done && run.completedAt && run.completedAt->startsWith(today) ? 1 : 0;
                const long long expected = statsTestSecondsOf(run.expectedEndAt);
                // Runs due before today are left out, and so are runs without a due time, whose -1
                // lies before midnight.
                if (expected >= statsTestMidnight(before)) {
                    // A completed run is judged by its completion time and adds the same to both
                    // bounds. An open one is judged by the clock: due at 1000 and read between
                    // 1000 and 1001, it adds 0 to the first bound and 1 to the second, so either
                    // count is accepted.
                    const long long ended = done ? statsTestSecondsOf(run.completedAt) : -1;
                    overdue[dept].first += (done ? ended : before) > expected ? 1 : 0;
                    overdue[dept].second += (done ? ended : after) > expected ? 1 : 0;
                }
            }
        }
    }
    QStringList wrong;
    // A department without runs has no entry in the maps yet. Reading it creates one with 0, which
    // is what the summary must then show.
    for (const char* dept : {"lathe", "mill"}) {
        if (jsonInt(jsonMember(summary, "completed_work"), dept) != completed[dept]) {
            wrong << QStringLiteral("%1 completed %2, the runs %3")
                         .arg(QLatin1String(dept))
                         .arg(jsonInt(jsonMember(summary, "completed_work"), dept))
                         .arg(completed[dept]);
        }
        wrong << notBetween(dept, jsonInt(jsonMember(summary, "overdue_work"), dept), overdue[dept].first,
                            overdue[dept].second);
    }
    wrong.removeAll(QString());
    return wrong.join(u'\n');
}

// Each worker's drawings with NG are those of the standing NG registered today on their runs,
// as the NG module lists them.
QString operatorNgAmiss(StatsScene& scene)
{
    const QString today = QString::fromStdString(devserver::localTimeAgo(0).substr(0, 10));
    std::map<QString, std::set<QString>> drawings;
    for (const Json& record : jsonObjectList(awaitTask(scene.ng.list(Json::object())), "items")) {
        // Setup NG, voided records and records of earlier days do not count, so voiding a record
        // takes its drawing away again unless another standing record names it.
        if (jsonText(record, "ng_type") == QLatin1String("production")
            && !jsonFlag(record, "is_voided", FlagRule::TrueOnly) && jsonText(record, "created_at").startsWith(today)) {
            // A set holds each drawing number once: two records on one drawing count as 1, and
            // records on two drawings count as 2.
            drawings[jsonText(record, "operator_name")].insert(jsonText(record, "drawing_no"));
        }
    }
    QStringList wrong;
    const std::vector<Json> operators = jsonObjectList(scene.read("people"), "operators");
    for (const Json& person : operators) {
        const QString name = jsonText(person, "operator_name");
        // A worker without NG records today gets an empty set here and must be shown with 0.
        if (jsonInt(person, "ng_drawing_count") != (long long)drawings[name].size()) {
            wrong << QStringLiteral("%1: %2 drawings, the NG records %3")
                         .arg(name)
                         .arg(jsonInt(person, "ng_drawing_count"))
                         .arg(drawings[name].size());
        }
    }
    // Without any worker the loop above compares nothing, so an empty list is reported as a fault
    // of its own.
    if (operators.empty()) {
        wrong << QStringLiteral("no worker today");
    }
    return wrong.join(u'\n');
}

// So that a figure still counting would have grown.
void waitForTheNextSecond()
{
    // Waits until the clock shows a new whole second, since times are compared in seconds. The
    // wait keeps the event loop running. A failed QVERIFY leaves just this function, and the test
    // notices it through currentTestFailed.
    const long long started = statsTestNow();
    QVERIFY(QTest::qWaitFor([started] { return statsTestNow() > started; }));
}

// Each machine is named on the statistics as on the war room, in each reader's language.
QString machineNamesAmiss(StatsScene& scene)
{
    QStringList wrong;
    for (const char* language : {"zh-TW", "id", "vi"}) {
        // Built anew for each language, with the war room's name for each machine code in that
        // language.
        std::map<QString, QString> board;
        for (const WarRoomMachine& machine :
             awaitTask(WarRoomApi(scene.cookie, QString::fromLatin1(language)).dashboard()).machines) {
            board[machine.code] = machine.name;
        }
        const StatsApi stats(scene.cookie, QString::fromLatin1(language));
        // Both list names are tried on both replies, so the same loop serves the two actions.
        for (const char* action : {"machines", "efficiency"}) {
            const Json reply = *awaitTask(stats.get(QString::fromLatin1(action), {{"period", "today"}}));
            for (const char* list : {"rows", "items"}) {
                for (const Json& row : jsonObjectList(reply, list)) {
                    // A code the war room does not know reads as an empty name, so a row that does
                    // have a name is reported.
                    if (jsonText(row, "machine_name") != board[jsonText(row, "machine_code")]) {
                        wrong << QStringLiteral("%1 %2: %3, the war room %4")
                                     .arg(QLatin1String(language), jsonText(row, "machine_code"),
                                          jsonText(row, "machine_name"), board[jsonText(row, "machine_code")]);
                    }
                }
            }
        }
    }
    return wrong.join(u'\n');
}

using StatsCheck = std::function<QString(StatsScene&)>;
using StatsWrite = std::function<void(StatsScene&)>;

// The steps depend on one another: the workflow must exist before the lookup is asked for
// machines, and the setup is started on the first machine offered before it can be completed. A
// failed check leaves this function early.
void completeSetupOf009(StatsScene& scene)
{
    const QString order = QStringLiteral("JC20261104-009");
    awaitTask(scene.setup.createWorkflow(order, QStringLiteral("production"), 1));
    const SetupPayload offered = awaitTask(scene.setup.lookup(order));
    QVERIFY(!offered.machines.empty());
    awaitTask(scene.setup.startSetup(order, offered.machines.front().code, 60));
    waitForTheNextSecond(); // a setup of a second at least
    awaitTask(scene.setup.completeSetup(setupGate(order), 60));
}

// The sample of JC20261106-018 set up and completed too, a second later at least.
void completeSetupOf009AndSample018(StatsScene& scene)
{
    completeSetupOf009(scene);
    const QString order = QStringLiteral("JC20261106-018");
    const SetupPayload offered = awaitTask(scene.setup.lookup(order));
    QVERIFY(!offered.machines.empty());
    // Moves the sample into a later second than the setup's completion, so the two completion
    // times differ and their place in the newest-first list does not rest on the order number.
    waitForTheNextSecond();
    awaitTask(scene.setup.startSample(order, offered.machines.front().code));
    // Gives the sample a duration of at least a second, as the setup has.
    waitForTheNextSecond();
    awaitTask(scene.setup.completeSample(setupGate(order)));
}

// Run 603 completed with every piece it was to make.
void completeRun603(StatsScene& scene)
{
    const QString order = QStringLiteral("JC20261105-033");
    const ProductionPayload running = awaitTask(scene.production.lookup(order));
    // The quantity is taken from the active run of the order's first stage instead of being
    // written here, so it follows the server's data. It must be read before the run is completed.
    const long long pieces = running.stages.front().activeRun ? running.stages.front().activeRun->plannedQty : 0;
    awaitTask(scene.production.completeRun(productionGate(order), 603, pieces, ngQty(0)));
}

} // namespace

// Lets the two function types be stored in the columns of the test's data table and fetched again
// by QFETCH.
Q_DECLARE_METATYPE(StatsCheck)
Q_DECLARE_METATYPE(StatsWrite)

// Today's statistics follow the records the other modules read: each figure agrees with the
// fault list, the production and setup replies and the NG records before a write and after it.
class StatisticsFollowRecordsE2eTest : public QObject {
    Q_OBJECT

private slots:
    void aFigureFollowsTheRecords_data()
    {
        // Each row name gives the state the server starts with and, after the semicolon, the
        // write. The checks run on both sides of that write.
        QTest::addColumn<StatsCheck>("check");
        QTest::addColumn<StatsWrite>("write");
        QTest::newRow("LATHE_01 down since its fault, without a run; fault cleared") << StatsCheck(
            lathe01Amiss) << StatsWrite([](StatsScene& scene) {
            awaitTask(scene.faults.clear(QStringLiteral("LATHE_01")));
            // Confirms that the fault is gone from the war room. Otherwise the second check could
            // pass on records that never changed.
            QVERIFY(awaitTask(scene.warRoom.detail(QStringLiteral("LATHE_01"))).statusGroup != QLatin1String("fault"));
        });
        QTest::newRow("MILL_03 down since its fault, producing until then; fault cleared")
            << StatsCheck([](StatsScene& scene) {
                   return productionAmiss(scene, QStringLiteral("MILL_03"), QStringLiteral("JC20261105-034"), 604);
               })
            << StatsWrite([](StatsScene& scene) {
                   awaitTask(scene.faults.clear(QStringLiteral("MILL_03")));
                   waitForTheNextSecond(); // the run awaits its resume: its time stands still
               });
        QTest::newRow("LATHE_03 producing run 601; a fault reported") << StatsCheck([](StatsScene& scene) {
            return productionAmiss(scene, QStringLiteral("LATHE_03"), QStringLiteral("JC20261105-031"), 601);
        }) << StatsWrite([](StatsScene& scene) {
            // The fault is reported against the order and machine of the running production. From
            // then on the machine's fault time must grow while the production time stands still.
            awaitTask(scene.faults.start(QStringLiteral("JC20261105-031"), 205, QStringLiteral("LATHE_03"),
                                         QStringLiteral("車床"), 1, QStringLiteral("production")));
            // Shows that the report took effect before the statistics are read again.
            QCOMPARE(awaitTask(scene.warRoom.detail(QStringLiteral("LATHE_03"))).statusGroup, QStringLiteral("fault"));
            waitForTheNextSecond();
        });
        QTest::newRow("LATHE_05 producing run 603; the run completed") << StatsCheck([](StatsScene& scene) {
            return productionAmiss(scene, QStringLiteral("LATHE_05"), QStringLiteral("JC20261105-033"), 603);
        }) << StatsWrite([](StatsScene& scene) {
            // The first wait lets the run's time grow before it is completed. The second gives a
            // completed run that was still being counted the time to show it.
            waitForTheNextSecond();
            completeRun603(scene);
            waitForTheNextSecond();
        });
        QTest::newRow("drawings completed today; a setup and a sample completed")
            << StatsCheck(drawingsAmiss) << StatsWrite(completeSetupOf009AndSample018);
        QTest::newRow("setup time of machines, technicians and people; a setup completed")
            << StatsCheck(setupTimeAmiss) << StatsWrite([](StatsScene& scene) {
                   completeSetupOf009(scene);
                   // The check compares the statistics with one another, so this write also holds
                   // the signed-in technician's total against the duration the order gives for the
                   // new setup. The two agree when that setup is the technician's whole setup time
                   // today.
                   const SetupPayload done = awaitTask(scene.setup.lookup(QStringLiteral("JC20261104-009")));
                   QVERIFY(!done.stages.empty() && done.stages.front().latestRun);
                   long long shown = -1;
                   for (const Json& person : jsonObjectList(scene.read("people"), "masters")) {
                       if (jsonText(person, "operator_name") == QStringLiteral("陳志明")) {
                           shown = jsonInt(person, "setup_seconds");
                       }
                   }
                   QCOMPARE(shown, done.stages.front().latestRun->durationSeconds.value_or(-1));
               });
        QTest::newRow("runs completed and overdue today; run 603 completed")
            << StatsCheck(summaryAmiss) << StatsWrite(completeRun603);
        QTest::newRow("workers' drawings with NG; NG added on run 601, then voided")
            << StatsCheck(operatorNgAmiss) << StatsWrite([](StatsScene& scene) {
                   // Uses the first NG reason the server offers, so the list must not be empty.
                   const long long reason = jsonInt(awaitTask(scene.production.ngOptions()).front(), "id");
                   const ProductionPayload added = awaitTask(scene.production.addNg(
                       productionGate(QStringLiteral("JC20261105-031")), ngQty(2), ngEntry(reason, 601), QString()));
                   // The check runs here as well, while the NG stands. After the void the count
                   // may be back where it began, and the final check alone would not show that the
                   // added NG was counted.
                   QCOMPARE(operatorNgAmiss(scene), QString());
                   // Voids the records in the reply that belong to run 601, picking them by run
                   // because the id of the new record is not known beforehand.
                   for (const Json& record : added.ngRecords) {
                       if (jsonInt(record, "production_run_id") == 601) {
                           awaitTask(scene.ng.voidNg(
                               productionGate(QStringLiteral("JC20261105-031")),
                               productionRecord(QStringLiteral("JC20261105-031"), jsonInt(record, "id"))));
                       }
                   }
               });
        QTest::newRow("MILL_01 producing run 602 after two pauses; a third begun") << StatsCheck([](StatsScene& scene) {
            return productionAmiss(scene, QStringLiteral("MILL_01"), QStringLiteral("JC20261105-032"), 602);
        }) << StatsWrite([](StatsScene& scene) {
            // Opens a pause without ending it. The run's worked time must stop here, since
            // runToday lets an open pause last to the run's end.
            awaitTask(scene.production.startAbnormal(QStringLiteral("JC20261105-032"), 602, QStringLiteral("MILL_01"),
                                                     QStringLiteral("tool_wear"), QString(),
                                                     QStringLiteral("stats-pause-602")));
            waitForTheNextSecond(); // the pause holds the run's time
        });
        QTest::newRow("machine names in three languages; a machine renamed")
            << StatsCheck(machineNamesAmiss) << StatsWrite([](StatsScene& scene) {
                   // Renames the machine in the three languages that machineNamesAmiss reads, so a
                   // statistic still using the old name in one of them is found.
                   awaitTask(AdminApi(scene.cookie, QStringLiteral("zh-TW"))
                                 .post(QStringLiteral("update_machine"),
                                       Json{{"machine_code", "LATHE_05"},
                                            {"name_zh", "五號精密車床"},
                                            {"name_id", "Bubut presisi 5"},
                                            {"name_vi", "Máy tiện chính xác 5"}}));
               });
    }
    void aFigureFollowsTheRecords()
    {
        QFETCH(StatsCheck, check);
        QFETCH(StatsWrite, write);
        // Built inside the test function, so each row gets its own server and sign-in and does not
        // see what another row wrote.
        StatsScene scene;
        // Turns an exception, such as one from a refused request, into a non-empty result, so it
        // is reported with the text saying whether it happened before or after the write.
        const auto checked = [&check, &scene]() -> QString {
            try {
                return check(scene);
            } catch (const std::exception& failed) {
                return QString::fromUtf8(failed.what());
            }
        };
        const QString before = checked();
        // The records and statistics must agree to begin with, or a disagreement after the write
        // could not be put down to the write.
        QVERIFY2(before.isEmpty(), qPrintable(QStringLiteral("before the write: ") + before));
        try {
            write(scene);
        } catch (const std::exception& refused) {
            QFAIL(refused.what());
        }
        // A QVERIFY or QCOMPARE that fails inside the write returns from that function alone.
        // Without this test the second check would still run on a half-finished write and add a
        // misleading failure.
        if (QTest::currentTestFailed()) {
            return;
        }
        const QString after = checked();
        QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("after the write: ") + after));
    }
};

TOVRA_TEST(StatisticsFollowRecordsE2eTest)

#include "statistics_follow_records_e2e_test.moc"
