/*
 * Carries out three writes on an order's production run: completing it, pausing it for an abnormal
 * reason, and ending that pause. A caller picks a function from the map by action name; nullptr
 * means done and any other result is the refusal key. Both pause writes pass through one gate that
 * deals with repeated requests, rights and the machine before a step function changes the run.
 * Completing moves the run from its stage's active_run to completed_runs, then settles the order's
 * figures and status. Each refusal comes before the first change to the run.
 */
#include "production_run_routes.h"

#include "local_time.h"
#include "production_figures.h"
#include "production_reminder.h"
#include "production_run_work.h"
#include "routes.h"
#include "seed.h"
#include "setup_work.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <optional>

namespace devserver {

namespace {

const char* const kReasonCodes[] = {
    "tool_break",      "tool_wear",        "insert_replacement", "tool_offset",        "workpiece_loose",
    "fixture_problem", "material_problem", "dimension_problem",  "program_adjustment", "other",
};

// A machine code a write names must be the run's, when it names one.
bool otherMachine(const Json& body, const Json& run)
{
    const std::string named = machineKey(body.value("machine_code", ""));
    return !named.empty() && named != machineKey(run.value("machine_no", ""));
}

// Whether any run of the order already carries that request id under that key: a repeated
// request is answered with the state it made the first time.
bool seenRequest(const Json& production, const std::string& requestId, const char* key)
{
    // A pause stores an empty id when its request sent none, and its resume_request_id stays empty
    // until the pause ends, so an empty id must not match anything.
    if (requestId.empty()) {
        return false;
    }
    const auto carries = [&](const Json& run) {
        for (const Json& pause : run.value("abnormal_pauses", Json::array())) {
            if (pause.value(key, "") == requestId) {
                return true;
            }
        }
        return false;
    };
    for (const Json& stage : production.value("stages", Json::array())) {
        if (stage.value("active_run", Json()).is_object() && carries(stage["active_run"])) {
            return true;
        }
        // The finished runs are searched too, so a request repeated after its run was completed is
        // still recognised.
        for (const Json& done : stage.value("completed_runs", Json::array())) {
            if (carries(done)) {
                return true;
            }
        }
    }
    return false;
}

// Why a run cannot be worked on now; nullptr when it can.
const char* pausedRefusal(const DevState& state, const Json& run)
{
    // The fault is asked first, so a run that is abnormally paused on a faulty machine reports
    // machine_fault_active. The last check catches a run whose timing is paused in some other
    // state.
    if (machineFaultOf(state, run.value("machine_no", "")).value("active", false)) {
        return "machine_fault_active";
    }
    if (run.value("timing_state", "") == "abnormal_paused") {
        return "prod_abnormal_active";
    }
    return run.value("timing_paused", false) ? "prod_timing_paused" : nullptr;
}

using AbnormalStep = const char* (*)(DevState& state, const DevEmployee& employee, Json& run, const Json& body);

// An abnormal pause or resume of the run the body names: a request id seen before under
// `requestKey` answers with the state it made; otherwise the caller needs `right` (or a
// production or admin key) and, when the body names a machine, the run's machine.
const char* abnormalWrite(DevState& state, const DevEmployee& employee, const std::string& controlNo, const Json& body,
                          const char* requestKey, const char* right, AbnormalStep step)
{
    Json& production = state.machineWork[controlNo]["production"];
    // This must come before the other checks: a repeated start would otherwise find the run
    // already paused, and a repeated resume would find no open pause, so both would be refused
    // although the first request worked.
    if (seenRequest(production, body.value("request_id", ""), requestKey)) {
        return nullptr;
    }
    if (!holdsAny(employee, {"module_admin", "module_production", right, "production_abnormal_admin"})) {
        return "prod_abnormal_no_permission";
    }
    const std::optional<RunningStage> running = runningStageOf(production, bodyInteger(body, "run_id").value_or(0));
    if (!running) {
        return "prod_no_active_run";
    }
    if (otherMachine(body, *running->run)) {
        return "prod_abnormal_machine_mismatch";
    }
    return step(state, employee, *running->run, body);
}

// Pauses the run for the reason the body gives.
const char* startPause(DevState& state, const DevEmployee& employee, Json& run, const Json& body)
{
    // Asked before pausedRefusal, which has a different key for the same state.
    if (run.value("timing_state", "") == "abnormal_paused") {
        return "prod_abnormal_already_active";
    }
    if (const char* refused = pausedRefusal(state, run)) {
        return refused;
    }
    const std::string reason = trimmed(body.value("reason_code", ""));
    if (std::find(std::begin(kReasonCodes), std::end(kReasonCodes), reason) == std::end(kReasonCodes)) {
        return "prod_save_failed";
    }
    const std::string note = trimmed(body.value("note", ""));
    // A note of blanks alone was trimmed to empty, so it does not satisfy "other".
    if (reason == "other" && note.empty()) {
        return "prod_abnormal_other_note_required";
    }
    // One time text serves both the pause entry and the run: endPause measures from paused_at and
    // settleRun from current_pause_started_at, so the two must agree.
    const std::string at = localNowText();
    run["abnormal_pauses"].push_back(Json{{"abnormal_id", state.nextAbnormalId++},
                                          {"run_id", run["id"]},
                                          {"reason_code", reason},
                                          {"note", note},
                                          {"paused_at", at},
                                          {"resumed_at", nullptr},
                                          {"wall_pause_seconds", 0},
                                          {"effective_pause_seconds", 0},
                                          {"started_by_name", employee.name},
                                          {"resumed_by_name", ""},
                                          {"resume_note", ""},
                                          {"status", "paused"},
                                          {"is_open", true},
                                          {"request_id", body.value("request_id", "")},
                                          {"resume_request_id", ""}});
    run["abnormal_pause_count"] = run["abnormal_pauses"].size();
    run["timing_state"] = "abnormal_paused";
    run["timing_paused"] = true;
    run["expected_end_paused"] = true;
    run["current_pause_started_at"] = at;
    return nullptr;
}

// Ends the run's open abnormal pause.
const char* endPause(DevState& state, const DevEmployee& employee, Json& run, const Json& body)
{
    const std::string requestId = body.value("request_id", "");
    Json* open = nullptr;
    if (run.contains("abnormal_pauses") && run["abnormal_pauses"].is_array()) {
        for (Json& pause : run["abnormal_pauses"]) {
            if (pause.value("is_open", false)) {
                open = &pause;
            }
        }
    }
    // Both must hold: a run stopped by a machine fault has another timing_state and cannot be
    // resumed through this action.
    if (!open || run.value("timing_state", "") != "abnormal_paused") {
        return "prod_abnormal_not_active";
    }
    if (machineFaultOf(state, run.value("machine_no", "")).value("active", false)) {
        return "machine_fault_active";
    }
    const long long now = nowSeconds();
    const long long pausedAt = taiwanEpochSeconds((*open)["paused_at"]);
    // A pause from 10:00:00 to 10:12:30 gives 750 seconds. A start that reads as negative gives 0,
    // and so does a clock that now stands before the start.
    const long long seconds = pausedAt >= 0 ? std::max(0LL, now - pausedAt) : 0;
    (*open)["resumed_at"] = localNowText();
    (*open)["wall_pause_seconds"] = seconds;
    (*open)["effective_pause_seconds"] = seconds;
    (*open)["resumed_by_name"] = employee.name;
    (*open)["resume_note"] = trimmed(body.value("resume_note", ""));
    (*open)["status"] = "resumed";
    (*open)["is_open"] = false;
    (*open)["resume_request_id"] = requestId;
    // The expected end moves on by the time the run stood still.
    const long long expectedEnd = taiwanEpochSeconds(run.value("expected_end_at", Json()));
    // With those 750 seconds an expected end of 11:00:00 becomes 11:12:30. A run without a usable
    // expected end keeps what it has.
    if (expectedEnd >= 0) {
        run["expected_end_at"] = localTimeAt(expectedEnd + seconds);
    }
    run["timing_state"] = "running";
    run["timing_paused"] = false;
    run["expected_end_paused"] = false;
    run["current_pause_started_at"] = nullptr;
    return nullptr;
}

// When every stage is done, the order's lathe or mill process is too.
void settleProcessStatus(DevState& state, const std::string& controlNo)
{
    Json& work = state.machineWork[controlNo];
    // completeRun does not set production_status itself, so this relies on settleFactoryProduction
    // having run before it.
    for (const Json& stage : work["production"]["stages"]) {
        if (stage.value("production_status", "") != "completed") {
            return;
        }
    }
    if (!state.jobs.contains(controlNo)) {
        return;
    }
    for (Json& process : state.jobs[controlNo]["processes"]) {
        if (process.value("process_code", "") == work.value("process_code", "")) {
            process["status"] = "已完成";
            process["status_code"] = "已完成";
        }
    }
}

// Completes the run with the quantities the body gives: its clock figures are fixed as of now and
// it is filed with the stage's finished runs. A paused run must be resumed first.
const char* completeRun(DevState& state, const DevEmployee& employee, const std::string& controlNo, const Json& body)
{
    Json& production = state.machineWork[controlNo]["production"];
    const std::optional<RunningStage> running = runningStageOf(production, bodyInteger(body, "run_id").value_or(0));
    if (!running) {
        return "prod_no_active_run";
    }
    Json& stage = *running->stage;
    // A copy, because active_run is emptied below and the finished fields belong only on the filed
    // run.
    Json run = *running->run;
    if (const char* refused = pausedRefusal(state, run)) {
        return refused;
    }
    const std::optional<long long> processed = bodyInteger(body, "processed_qty");
    const long long ng = bodyInteger(body, "ng_qty").value_or(0);
    if (!processed || *processed < 1 || ng < 0) {
        return "prod_qty_invalid";
    }
    // NG may equal the processed quantity: 80 processed with 3 NG gives 77 good, and with 80 NG
    // gives 0.
    if (ng > *processed) {
        return "prod_ng_exceeds_processed";
    }
    const long long good = *processed - ng;
    const long long now = nowSeconds();
    // settleProductionClocks writes into every run in progress, so it works on a copy of the whole
    // production and the other stages' stored runs stay as they are. The run is then found again
    // in the copy by its id, with its duration and pause totals as of now.
    Json settled = production;
    settleProductionClocks(settled, now);
    if (const std::optional<RunningStage> clocked = runningStageOf(settled, run.value("id", 0LL))) {
        run = *clocked->run;
    }
    const std::string at = localNowText();
    run["status"] = "completed";
    run["processed_qty"] = *processed;
    run["ng_qty"] = ng;
    run["good_qty"] = good;
    run["completed_at"] = at;
    run["end_at"] = at;
    run["completed_by_name"] = employee.name;
    run["qty_modified"] = false;
    run["qty_audits"] = Json::array();
    stage["completed_runs"].push_back(run);
    stage["active_run"] = nullptr;
    stage["completed_at"] = at;
    stage["completed_by_name"] = employee.name;
    // The stage's figures, its status and what the next stage can make follow from its runs.
    settleFactoryProduction(state);
    settleProcessStatus(state, controlNo);
    return nullptr;
}

} // namespace

// The map is built once, on the first call. The lambdas capture nothing, which lets them convert
// to the plain function pointer type while they fix the key, right and step for abnormalWrite.
const std::map<std::string, ProductionRunAction>& productionRunActions()
{
    static const std::map<std::string, ProductionRunAction> actions{
        {"complete_run", completeRun},
        {"start_abnormal",
         [](DevState& state, const DevEmployee& employee, const std::string& controlNo, const Json& body) {
             return abnormalWrite(state, employee, controlNo, body, "request_id", "production_abnormal_report",
                                  startPause);
         }},
        {"resume_abnormal",
         [](DevState& state, const DevEmployee& employee, const std::string& controlNo, const Json& body) {
             // The body sends its id as request_id in both actions. Here it is compared with the
             // ids of earlier resumes, so a resume is not mistaken for the start that opened the
             // pause.
             return abnormalWrite(state, employee, controlNo, body, "resume_request_id", "production_abnormal_resume",
                                  endPause);
         }},
    };
    return actions;
}

} // namespace devserver
