/*
 * Keeps the setup side of the machine orders consistent: it finds the run in progress on a
 * machine, pauses it for a fault, marks it as waiting for its resume and works out its duration.
 * Machines are compared by `machineKey` throughout. The searches go through one walk over all
 * orders, which calls `settleSetup` after a stage's run was taken, because `current_stage` and
 * `active_run` are copies that would otherwise go stale.
 */
#include "setup_work.h"

#include "run_working_time.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace devserver {

bool inProgress(const Json& run)
{
    return run.is_object() && run.value("status", "") == "in_progress";
}

namespace {

// Offers each running run to `visit` until one call returns true, which means taken and ends the
// walk. Within an order the stages come before the sample. The sample needs no `settleSetup`, as
// no copy of it is kept.
void forEachRunInProgress(DevState& state, const std::function<bool(Json& run)>& visit)
{
    for (auto& [controlNo, model] : state.machineWork.items()) {
        (void)controlNo;
        Json& setup = model["setup"];
        for (Json& stage : setup["stages"]) {
            if (stage.contains("active_run") && inProgress(stage["active_run"]) && visit(stage["active_run"])) {
                settleSetup(setup);
                return;
            }
        }
        if (setup.contains("sample_run") && inProgress(setup["sample_run"]) && visit(setup["sample_run"])) {
            return;
        }
    }
}

} // namespace

std::string machineKey(const std::string& code)
{
    const auto first = code.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    std::string key = code.substr(first, code.find_last_not_of(" \t\r\n") - first + 1);
    // The lambda takes `unsigned char` because `toupper` is undefined for negative values, which a
    // plain `char` can have in UTF-8 text.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key;
}

void addDuration(Json& run, long long now)
{
    if (!run.is_object() || run.value("status", "") != "in_progress") {
        return;
    }
    const long long seconds = runWorkingSeconds(run, now);
    // A negative result means no working time could be told; the run then keeps the duration it
    // had.
    if (seconds < 0) {
        return;
    }
    run["duration_seconds"] = seconds;
    // Whole minutes, cut and not rounded: 119 seconds give 1.
    run["duration_minutes"] = seconds / 60;
}

Json faultOfMachine(const DevState& state, const std::string& code)
{
    for (const Json& fault : state.machineFaults) {
        if (machineKey(fault.value("machine_code", "")) == machineKey(code) && fault.value("status", "") == "active") {
            // An active fault record must carry `fault_started_at`: `operator[]` on a const Json
            // does not allow a missing key.
            return Json{{"active", true}, {"fault_started_at", fault["fault_started_at"]}};
        }
    }
    return Json{{"active", false}, {"fault_started_at", nullptr}};
}

void settleSetup(Json& setup)
{
    Json current = nullptr;
    Json active = nullptr;
    // A running stage wins over an earlier open one: with stage 1 completed, 2 open and 3 running,
    // `current` is first 2, then 3. If none runs, the first stage not completed is current; if all
    // are completed, both results are null.
    for (Json& stage : setup["stages"]) {
        if (inProgress(stage.value("active_run", Json()))) {
            // Set before the stage is copied into `current`, so that the copy carries the same
            // `latest_run`.
            stage["latest_run"] = stage["active_run"];
            current = stage;
            active = stage["active_run"];
            continue;
        }
        if (current.is_null() && stage.value("status", "") != "completed") {
            current = stage;
        }
    }
    setup["current_stage"] = current;
    setup["active_run"] = active;
}

Json* setupRunOnMachine(DevState& state, const std::string& machineCode)
{
    const std::string key = machineKey(machineCode);
    Json* found = nullptr;
    // The walk settles the setup before the caller gets the pointer. A caller that changes a
    // stage's run through it must call `settleSetup` again, or the copies keep the old values.
    forEachRunInProgress(state, [&](Json& run) {
        if (machineKey(run.value("machine_no", "")) == key) {
            found = &run;
        }
        return found != nullptr;
    });
    return found;
}

void pauseRunForFault(Json& run, const std::string& at)
{
    run["timing_state"] = "fault_paused";
    run["timing_paused"] = true;
    run["current_pause_started_at"] = at;
    run["fault_pauses"].push_back(Json{{"display_state", "fault_paused"},
                                       {"paused_at", at},
                                       {"maintenance_completed_at", nullptr},
                                       {"resumed_at", nullptr},
                                       {"wall_pause_seconds", 0},
                                       {"effective_pause_seconds", 0},
                                       {"is_open", true}});
    // Counted from the list after the push, so the number cannot drift from the records.
    run["fault_pause_count"] = run["fault_pauses"].size();
}

void markRunAwaitingResume(Json& run, const std::string& at)
{
    // `timing_paused` and the pause's `is_open` are left as they are: the machine is repaired, but
    // the run's clock stands still until somebody resumes it.
    run["timing_state"] = "awaiting_resume";
    for (Json& pause : run["fault_pauses"]) {
        if (pause.value("is_open", false)) {
            pause["display_state"] = "awaiting_resume";
            pause["maintenance_completed_at"] = at;
        }
    }
}

void pauseSetupRunForFault(DevState& state, const std::string& machineCode, const std::string& at)
{
    const std::string key = machineKey(machineCode);
    forEachRunInProgress(state, [&](Json& run) {
        // A run already paused is passed over, so a second fault report does not open a second
        // pause record or move the start of the first.
        if (machineKey(run.value("machine_no", "")) != key || run.value("timing_paused", false)) {
            return false;
        }
        pauseRunForFault(run, at);
        return true;
    });
}

void markSetupRunAwaitingResume(DevState& state, const std::string& machineCode, const std::string& at)
{
    const std::string key = machineKey(machineCode);
    forEachRunInProgress(state, [&](Json& run) {
        if (machineKey(run.value("machine_no", "")) != key || run.value("timing_state", "") != "fault_paused") {
            return false;
        }
        markRunAwaitingResume(run, at);
        return true;
    });
}

Json machineFaultOf(const DevState& state, const std::string& code)
{
    for (const Json& fault : state.machineFaults) {
        if (machineKey(fault.value("machine_code", "")) == machineKey(code) && fault.value("status", "") == "active") {
            return Json{{"active", true}, {"fault_started_at", fault["fault_started_at"]}};
        }
    }
    return Json{{"active", false}, {"fault_started_at", nullptr}};
}

} // namespace devserver
