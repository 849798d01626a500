/*
 * Finds the run that holds a machine and turns it into the occupancy reply. runOnMachine searches
 * the orders' work for an in-progress run, and machineOccupancy weighs that run against the
 * machine's fault record and an open abnormal pause to choose one status. The run comes back as a
 * pointer into the state, so the caller's lock must stay held, and the order's work unchanged, for
 * as long as it is used.
 */
#include "field_work_occupancy.h"

#include "local_time.h"
#include "setup_work.h"

#include <algorithm>
#include <ctime>

namespace devserver {

namespace {

bool onMachine(const Json& run, const std::string& key)
{
    return inProgress(run) && machineKey(run.value("machine_no", "")) == key;
}

// Seconds from a local time to now; 0 when it is none.
long long secondsSince(const Json& localTime)
{
    // A negative result means the value is no time. A time still ahead of the clock gives 0 as
    // well, so the length is never negative.
    const long long at = localSecondsOf(localTime);
    return at < 0 ? 0 : std::max(0LL, nowSeconds() - at);
}

} // namespace

const Json& memberOrNull(const Json& object, const char* key)
{
    // The shared null lets lookups be chained through absent levels and looped over, since null
    // has no elements. The key is tested first because operator[] on a const object needs it to
    // exist.
    static const Json null;
    return object.is_object() && object.contains(key) ? object[key] : null;
}

MachineRun runOnMachine(const DevState& state, const std::string& machineCode)
{
    const std::string key = machineKey(machineCode);
    // The first match wins; within an order the setup stages are tried before the sample and the
    // production stages. A sample belongs to no stage and reports 0.
    for (const auto& [controlNo, work] : state.machineWork.items()) {
        const Json& setup = memberOrNull(work, "setup");
        for (const Json& stage : memberOrNull(setup, "stages")) {
            if (onMachine(memberOrNull(stage, "active_run"), key)) {
                return {controlNo, "setup", &stage["active_run"], stage.value("stage_no", 0LL)};
            }
        }
        if (onMachine(memberOrNull(setup, "sample_run"), key)) {
            return {controlNo, "sample", &setup["sample_run"], 0};
        }
        for (const Json& stage : memberOrNull(memberOrNull(work, "production"), "stages")) {
            if (onMachine(memberOrNull(stage, "active_run"), key)) {
                return {controlNo, "production", &stage["active_run"], stage.value("stage_no", 0LL)};
            }
        }
    }
    return {};
}

Json openAbnormalPause(const Json& run)
{
    for (const Json& pause : memberOrNull(run, "abnormal_pauses")) {
        if (pause.value("is_open", false) || pause.value("status", "") == "paused") {
            return pause;
        }
    }
    return nullptr;
}

Json machineOccupancy(const DevState& state, const std::string& machineCode)
{
    const std::string code = machineKey(machineCode);
    const Json fault = machineFaultOf(state, code);
    const bool faultActive = fault.value("active", false);
    const MachineRun held = runOnMachine(state, code);
    if (!held.run) {
        if (faultActive) {
            return Json{{"status", "fault_active"},
                        {"machine_code", code},
                        {"machine_id", code},
                        {"work_type", "fault"},
                        {"start_at", fault["fault_started_at"]}};
        }
        return Json{{"status", "idle"}, {"machine_code", code}, {"machine_id", code}};
    }
    const Json& run = *held.run;
    const Json& job = memberOrNull(memberOrNull(state.jobs, held.controlNo.c_str()), "job");
    const std::string timing = run.value("timing_state", "running");
    const Json abnormal = held.workType == "production" ? openAbnormalPause(run) : Json();
    std::string status = held.workType + "_in_progress";
    bool canResume = false;
    // An open abnormal pause outranks a fault. A run at "awaiting_resume" can be resumed only once
    // the fault is inactive; until then it takes the next branch, with the same status but
    // can_resume false. A run still timed as "running" also shows as fault-paused while the fault
    // is active.
    if (!abnormal.is_null()) {
        status = "production_abnormal_paused";
    } else if (timing == "awaiting_resume" && !faultActive) {
        status = held.workType + "_fault_paused";
        canResume = true;
    } else if (timing == "fault_paused" || timing == "awaiting_resume" || faultActive) {
        status = held.workType + "_fault_paused";
    }
    // The duration is worked out on a copy, because the run in the state is const here.
    Json timed = run;
    addDuration(timed, nowSeconds());
    Json occupancy{{"status", status},
                   {"machine_code", code},
                   {"machine_id", code},
                   {"work_type", held.workType},
                   {"run_kind", held.workType},
                   {"control_no", held.controlNo},
                   {"drawing_no", memberOrNull(job, "drawing_no")},
                   {"process_name", memberOrNull(job, "current_process")},
                   {"stage_no", held.stageNo},
                   {"operator_name", run.value("operator_name", "")},
                   {"start_at", run.value("start_at", "")},
                   {"job_id", memberOrNull(job, "id")},
                   {"run_id", run.value("id", 0LL)},
                   {"run_machine_code", run.value("machine_no", "")},
                   {"can_continue", true},
                   {"can_resume", canResume},
                   {"timing_state", timing},
                   {"current_pause_started_at", memberOrNull(run, "current_pause_started_at")},
                   {"actual_seconds", memberOrNull(timed, "duration_seconds")},
                   {"data_anomaly", false}};
    if (!abnormal.is_null()) {
        Json current = abnormal;
        // Counted afresh for each reply: a pause begun at 08:00 and asked about at 08:45 gives
        // 2700, whatever length is stored in it.
        current["wall_pause_seconds"] = secondsSince(abnormal.value("paused_at", Json()));
        occupancy["current_abnormal"] = current;
    }
    return occupancy;
}

} // namespace devserver
