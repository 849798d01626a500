/*
 * Judges the times held in a devserver state. timesOutOfOrder returns a line for each time it
 * finds after now or before one it should follow, so an empty list means nothing was found;
 * timesBefore records how long before now each time lies, keyed by its place in the JSON. Both
 * read times through secondsOf. The last two functions turn hours of the Taipei day into epoch
 * seconds for data-driven rows.
 */
#include "support/seed_times.h"

#include "local_time.h"

#include <QDateTime>

#include <functional>
#include <map>
#include <regex>

using devserver::Json;

long long secondsOf(const Json& value)
{
    return devserver::localSecondsOf(value);
}

QStringList timesOutOfOrder(const devserver::DevState& state, long long now)
{
    QStringList wrong;
    const auto late = [&](const Json& value, const std::string& where) {
        if (secondsOf(value) > now) {
            wrong << QString::fromStdString(where + " " + value.get<std::string>() + " is after now");
        }
    };
    // A std::function, since the lambda calls itself through the captured name. Array elements
    // keep the array's path, so a message names the field but not the index.
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& node, const std::string& where) {
        if (node.is_object()) {
            for (const auto& [key, value] : node.items()) {
                // Keys ending in "_at" are held to lie no later than now; one that begins with
                // "expected_end" is exempt, as an expected end may still be to come.
                const bool made =
                    key.size() > 3 && key.compare(key.size() - 3, 3, "_at") == 0 && key.rfind("expected_end", 0) != 0;
                if (made && value.is_string()) {
                    late(value, where + "." + key);
                }
                walk(value, where + "." + key);
            }
        } else if (node.is_array()) {
            for (const Json& value : node) {
                walk(value, where);
            }
        }
    };
    walk(state.jobs, "jobs");
    walk(state.machineWork, "work");
    walk(state.machineFaults, "faults");
    walk(state.outsourceOrders, "outsourcing");

    // Judges a pair only when both times come out at zero or more. Equal times pass: after a start
    // at 08:00, an end at 08:00 is in order and one at 07:59 is reported.
    const auto before = [&](const Json& earlier, const Json& later, const std::string& what) {
        if (secondsOf(earlier) >= 0 && secondsOf(later) >= 0 && secondsOf(later) < secondsOf(earlier)) {
            wrong << QString::fromStdString(what + " " + later.get<std::string>() + " before "
                                            + earlier.get<std::string>());
        }
    };
    for (const auto& [controlNo, order] : state.jobs.items()) {
        const Json& created = order["job"]["created_at"];
        for (const Json& process : order.value("processes", Json::array())) {
            for (const Json& batch : process.value("batches", Json::array())) {
                before(created, batch.value("started_at", Json()), controlNo + " batch start");
                before(batch.value("started_at", Json()), batch.value("completed_at", Json()),
                       controlNo + " batch end");
            }
        }
        const Json& work = state.machineWork.contains(controlNo) ? state.machineWork[controlNo] : Json::object();
        // The start of each run of this order by its id, filled by `run`: the runs must be walked
        // before the production NG records that look theirs up.
        std::map<long long, Json> runStarts;
        const auto run = [&](const Json& one, const std::string& what) {
            if (!one.is_object()) {
                return;
            }
            runStarts[one.value("id", 0LL)] = one.value("start_at", Json());
            before(created, one.value("start_at", Json()), controlNo + " " + what + " start");
            before(one.value("start_at", Json()), one.value("end_at", Json()), controlNo + " " + what + " end");
            for (const Json& pause : one.value("abnormal_pauses", Json::array())) {
                before(one.value("start_at", Json()), pause.value("paused_at", Json()), controlNo + " pause");
                before(pause.value("paused_at", Json()), pause.value("resumed_at", Json()), controlNo + " resume");
            }
        };
        const Json& setup = work.value("setup", Json::object());
        run(setup.value("sample_run", Json()), "sample");
        for (const Json& stage : setup.value("stages", Json::array())) {
            run(stage.value("latest_run", Json()), "setup");
        }
        for (const Json& record : setup.value("ng_records", Json::array())) {
            before(created, record.value("created_at", Json()), controlNo + " setup NG");
        }
        const Json& production = work.value("production", Json::object());
        for (const Json& stage : production.value("stages", Json::array())) {
            run(stage.value("active_run", Json()), "run");
            for (const Json& done : stage.value("completed_runs", Json::array())) {
                run(done, "run");
            }
        }
        for (const Json& record : production.value("ng_records", Json::array())) {
            const auto started = runStarts.find(record.value("production_run_id", 0LL));
            // A record whose run was not met above has no start to compare with, so it is reported
            // itself.
            if (started == runStarts.end()) {
                wrong << QString::fromStdString(controlNo + " NG of a run it does not hold");
                continue;
            }
            before(started->second, record.value("created_at", Json()), controlNo + " production NG");
        }
    }
    return wrong;
}

std::map<std::string, long long> timesBefore(const devserver::DevState& state, long long now)
{
    // The whole string must match: a date with hours and minutes counts, with or without seconds;
    // a bare date or a time inside a sentence does not.
    static const std::regex stamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}(:\d{2})?)");
    std::map<std::string, long long> before;
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& node, const std::string& where) {
        if (node.is_object()) {
            for (const auto& [key, value] : node.items()) {
                walk(value, where + "." + key);
            }
        } else if (node.is_array()) {
            // The index goes into the path, or elements of one array would overwrite each other in
            // the map.
            for (std::size_t i = 0; i < node.size(); ++i) {
                walk(node[i], where + "[" + std::to_string(i) + "]");
            }
        } else if (node.is_string() && std::regex_match(node.get<std::string>(), stamp)) {
            // Positive for the past: with now at 1000, a time at 940 gives 60.
            before[where] = now - secondsOf(node);
        }
    };
    walk(state.jobs, "jobs");
    walk(state.machineWork, "work");
    walk(state.flaggedRuns, "flagged");
    walk(state.machineFaults, "faults");
    walk(state.packagingGuides, "packaging");
    walk(state.outsourcePending, "outsourcing pending");
    walk(state.outsourceOrders, "outsourcing");
    walk(state.adminMachines, "machines");
    return before;
}

long long taipeiTodayAt(int hour, int minute)
{
    constexpr qint64 kTaipeiOffset = 8 * 60 * 60;
    // The UTC clock moved on eight hours shows Taipei's date, whatever zone the PC is in: 17:00
    // UTC on the 1st gives the 2nd.
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(kTaipeiOffset).date();
    // Reads the hour as if it were UTC, then takes the eight hours off: 00:05 on the 2nd becomes
    // 16:05 UTC on the 1st.
    return QDateTime(today, QTime(hour, minute), Qt::UTC).toSecsSinceEpoch() - kTaipeiOffset;
}

void addFactoryHourRows()
{
    QTest::addColumn<long long>("startsAt");
    const std::pair<int, int> hours[] = {{0, 5}, {0, 21}, {4, 0}, {8, 29}, {12, 0}, {18, 0}, {23, 55}};
    for (const auto& [hour, minute] : hours) {
        QTest::addRow("%02d:%02d", hour, minute) << taipeiTodayAt(hour, minute);
    }
}
