/*
 * Serves the setup screens over one address: GET reads the home lists, one job's setup or the NG
 * reasons, and POST changes a setup. Both handlers lock the state, find the employee by session
 * and then branch on the action. A write either ends in a refusal key or changes the stored setup
 * in place, after which the setup and the factory figures are settled and the full new state is
 * sent back. The same reply builder serves lookups and writes, so the client reads one shape in
 * both cases.
 */
#include "fault_resume.h"
#include "field_work_occupancy.h"
#include "force_close_work.h"
#include "local_time.h"
#include "machine_use.h"
#include "ng_entry.h"
#include "ng_reason_names.h"
#include "production_figures.h"
#include "routes.h"
#include "setup_sample_ng.h"
#include "setup_work.h"

#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

namespace {

// The job's setup as the client reads it, with the caller's rights and the live figures.
Json setupReply(const DevState& state, const DevEmployee& employee, const Json& setup)
{
    // Works on a copy, so the durations, rights and labels added below reach the client but never
    // the stored setup.
    Json reply = setup;
    reply["success"] = true;
    // The order's quantity is the order's, whatever changed it since the setup began.
    const Json& order = memberOrNull(memberOrNull(state.jobs, textOf(setup["job"], "control_no").c_str()), "job");
    // Without a quantity on the order, the one copied from the setup stays.
    if (order.contains("quantity")) {
        reply["job"]["quantity"] = order["quantity"];
    }
    // One moment for all durations of the reply, so that a run shown in several places has the
    // same figures in each.
    const long long now = nowSeconds();
    for (Json& stage : reply["stages"]) {
        addDuration(stage["active_run"], now);
    }
    // A key the setup lacks is sent as null, so the client finds all three in every reply.
    for (const char* key : {"active_run", "current_stage", "sample_run"}) {
        if (!reply.contains(key)) {
            reply[key] = nullptr;
        }
    }
    addDuration(reply["active_run"], now);
    addDuration(reply["sample_run"], now);
    // The current stage is a separate copy in the JSON, not a link into the stages, so its run
    // needs its own duration.
    if (reply["current_stage"].is_object()) {
        addDuration(reply["current_stage"]["active_run"], now);
    }
    // Tells the client which edits the caller may make. The writes test the same rights again for
    // themselves.
    reply["permissions"] = Json{{"edit_stage_count", employeeHolds(employee, "edit_stage_count")},
                                {"edit_setup_piece_time", employeeHolds(employee, "edit_setup_piece_time")}};
    // The run of a production stage goes before a sample run. A fault is looked up only for a run
    // in progress; otherwise a fixed "not active" object takes its place, so the client needs no
    // special case.
    const Json& run = reply["active_run"].is_object() ? reply["active_run"] : reply["sample_run"];
    reply["machine_fault"] = run.is_object() && run.value("status", "") == "in_progress"
        ? machineFaultOf(state, run.value("machine_no", ""))
        : Json{{"active", false}, {"fault_started_at", nullptr}};
    // A job whose machine kind is missing or not a text asks with an empty kind.
    reply["machines"] = freeMachinesOfKind(state,
                                           memberOrNull(reply["job"], "machine_kind").is_string()
                                               ? reply["job"]["machine_kind"].get<std::string>()
                                               : std::string(),
                                           employee.language);
    if (!reply.contains("ng_records")) {
        reply["ng_records"] = Json::array();
    }
    // Depends on the caller as well as the record: a voided record can't be voided again, whoever
    // asks.
    for (Json& record : reply["ng_records"]) {
        record["can_void"] = mayVoidSetupNg(employee) && !record.value("is_voided", false);
    }
    nameNgReasonsIn(state, reply["ng_records"], "setup", employee.language);
    return reply;
}

// One row of the home lists.
Json setupListEntry(const Json& setup)
{
    // The setup must have a job with both control_no and drawing_no, as they are read without a
    // fallback.
    const Json& job = setup["job"];
    // The mode is null until a workflow is created. It then counts as empty here and is left out
    // of the entry.
    const std::string mode = setup.value("workflow", Json::object()).value("mode", Json()).is_string()
        ? setup["workflow"]["mode"].get<std::string>()
        : std::string();
    Json entry{{"control_no", job["control_no"]}, {"drawing_no", job["drawing_no"]}};
    if (!mode.empty()) {
        entry["mode"] = mode;
    }
    // A sample setup is described by its sample run, any other by its active run. Both branches
    // yield a copy, which the reference keeps alive to the end of the function.
    const Json& run = mode == "sample" ? setup.value("sample_run", Json()) : setup.value("active_run", Json());
    const Json& stage = setup.value("current_stage", Json());
    // The run is the first source, then the stage that is current, for example stage 2 as
    // "pending" while nobody works on it. A production setup with neither has no stage left and
    // counts as completed. A sample without a run or stage gets no status at all.
    if (run.is_object()) {
        entry["stage_no"] = run.value("stage_no", Json());
        entry["machine_no"] = run.value("machine_no", "");
        entry["machine_label"] = run.value("machine_label", "");
        entry["status"] = run.value("status", "");
    } else if (stage.is_object()) {
        entry["stage_no"] = stage["stage_no"];
        entry["status"] = stage.value("status", "");
    } else if (mode == "production") {
        entry["status"] = "completed";
    }
    return entry;
}

// Decides between the two home lists. A single run in progress is enough, be it a stage or a
// sample; a setup not yet started therefore lands among the recent ones.
bool isActive(const Json& setup)
{
    for (const char* key : {"active_run", "sample_run"}) {
        const Json& run = setup.value(key, Json());
        if (run.is_object() && run.value("status", "") == "in_progress") {
            return true;
        }
    }
    return false;
}

// Answers the reads. The lock comes before the session lookup, which requires it, and is held
// until the reply is built, so a write can't change the setup halfway through.
void handleGet(DevState& state, const httplib::Request& request, httplib::Response& response)
{
    const std::lock_guard<std::mutex> lock(state.mutex);
    const DevEmployee* employee = sessionEmployee(state, request);
    if (!employee) {
        refuse(response, "login_required", 401);
        return;
    }
    const std::string action = request.get_param_value("action");
    if (action == "home_lists") {
        Json active = Json::array();
        Json recent = Json::array();
        for (const auto& [controlNo, model] : state.machineWork.items()) {
            (void)controlNo;
            (isActive(model["setup"]) ? active : recent).push_back(setupListEntry(model["setup"]));
        }
        replyJson(response, Json{{"success", true}, {"active", active}, {"recent", recent}});
    } else if (action == "lookup") {
        // A missing control_no arrives as an empty text and is answered like an unknown job, with
        // 404.
        const auto found = state.machineWork.find(request.get_param_value("control_no"));
        if (found == state.machineWork.end()) {
            refuse(response, "job_not_found", 404);
        } else {
            replyJson(response, setupReply(state, *employee, found.value()["setup"]));
        }
    } else if (action == "ng_options" && request.get_param_value("type") == "setup") {
        // The names follow the language named in the request, whereas the records inside a setup
        // reply follow the employee's own.
        replyJson(
            response,
            Json{{"success", true}, {"options", activeNgOptions(state, "setup", request.get_param_value("lang"))}});
    } else {
        // Also reached by ng_options for a type other than "setup".
        refuse(response, "setup_save_failed", 400);
    }
}

// The one shape of a stage nobody has started, shared by creating a workflow and raising its stage
// count. Start and completion rely on the status "pending" and the null runs set here.
Json pendingStage(long long number)
{
    return Json{{"stage_no", number},    {"status", "pending"},  {"piece_seconds", 0}, {"piece_seconds_locked", false},
                {"active_run", nullptr}, {"latest_run", nullptr}};
}

// Runs one write on the job's setup; the reply is the new state, or the refusal `act` gave.
void handleSetupPost(DevState& state, const httplib::Request& request, httplib::Response& response)
{
    const std::lock_guard<std::mutex> lock(state.mutex);
    const DevEmployee* employee = sessionEmployee(state, request);
    if (!employee) {
        refuse(response, "login_required", 401);
        return;
    }
    const Json body = requestJson(request);
    const std::string action = body.value("action", "");
    const auto found = state.machineWork.find(body.value("control_no", ""));
    if (found == state.machineWork.end()) {
        refuse(response, "job_not_found", 404);
        return;
    }
    // A reference into the state: whatever a branch assigns is stored at once and nothing rolls it
    // back. The branches written out below therefore make all their tests first and change the
    // setup only in their last else.
    Json& setup = found.value()["setup"];
    Json& workflow = setup["workflow"];
    // Null and empty text both mean that no mode has been chosen yet.
    const bool hasMode = workflow.value("mode", Json()).is_string() && !workflow["mode"].get<std::string>().empty();
    const std::string mode = hasMode ? workflow["mode"].get<std::string>() : std::string();
    // Asked before the action is looked at, so a closed order refuses every write, even an unknown
    // one.
    const char* refusal = closedOrderRefusal(state, found.key());

    if (refusal) {
        // Nothing of a closed order's setup or sample changes.
    } else if (action == "create_workflow") {
        const std::string wanted = body.value("mode", "");
        const std::optional<long long> total = bodyInteger(body, "total_stages");
        // The mode is chosen once; a second request is refused even if it names the same mode.
        if (hasMode) {
            refusal = "setup_mode_locked";
        } else if (wanted == "sample") {
            workflow["mode"] = "sample";
            workflow["total_stages"] = nullptr;
            setup["stages"] = Json::array();
            setup["sample_run"] = nullptr;
        } else if (wanted != "production") {
            refusal = "setup_save_failed";
        } else if (!employeeHolds(*employee, "edit_stage_count")) {
            refusal = "setup_no_permission";
        } else if (!total || *total < 1 || *total > 20) {
            // One to twenty stages. An absent or unreadable number is caught first, so the value
            // is read only when there is one.
            refusal = "setup_stage_count_invalid";
        } else {
            workflow["mode"] = "production";
            workflow["total_stages"] = *total;
            setup["stages"] = Json::array();
            for (long long number = 1; number <= *total; ++number) {
                setup["stages"].push_back(pendingStage(number));
            }
        }
    } else if (action == "update_stage_count") {
        const std::optional<long long> total = bodyInteger(body, "total_stages");
        Json& stages = setup["stages"];
        // Every stage that has left "pending" counts as started, completed ones included. This is
        // the lowest number the count may be cut to.
        const auto started = std::count_if(stages.begin(), stages.end(),
                                           [](const Json& stage) { return stage.value("status", "") != "pending"; });
        if (mode != "production") {
            refusal = "setup_not_production";
        } else if (!employeeHolds(*employee, "edit_stage_count")) {
            // With five stages of which two have started, a total of 3 is accepted and 1 is
            // refused. The lower bound is 1 even when nothing has started.
            refusal = "setup_no_permission";
        } else if (!total || *total < std::max<long long>(1, started) || *total > 20) {
            refusal = "setup_stage_count_invalid";
        } else {
            // Cuts from the end. Stages are started in list order, so those dropped are pending
            // ones: going from 5 to 3 removes the fifth, then the fourth.
            while (static_cast<long long>(stages.size()) > *total) {
                stages.erase(stages.size() - 1);
            }
            // Numbering goes on after the last stage kept; from 3 to 5 this adds stages 4 and 5.
            // It does nothing after a cut.
            for (long long number = static_cast<long long>(stages.size()) + 1; number <= *total; ++number) {
                stages.push_back(pendingStage(number));
            }
            workflow["total_stages"] = *total;
        }
    } else if (action == "start_setup") {
        // machine_code wins over machine_no when the body has both.
        const std::string machine = machineKey(body.value("machine_code", body.value("machine_no", "")));
        Json* stage = nullptr;
        for (Json& candidate : setup["stages"]) {
            // Keeps the first pending stage; without the test for an earlier find the last one
            // would be taken.
            if (!stage && candidate.value("status", "") == "pending") {
                stage = &candidate;
            }
        }
        if (mode != "production") {
            refusal = "setup_not_production";
        } else if (setup.value("active_run", Json()).is_object()) {
            refusal = "setup_already_active";
        } else if (!stage) {
            refusal = "setup_no_pending_stage";
        } else if (machine.empty()) {
            refusal = "setup_select_machine";
        } else if (const char* busy = machineStartRefusal(state, machine)) {
            refusal = busy;
        } else {
            const long long runId =
                700 + static_cast<long long>(state.machineWork.size()) * 10 + (*stage)["stage_no"].get<long long>();
            // The piece time is optional at the start. If it is missing, zero or negative, the
            // stage keeps the value it had; completion is where it becomes mandatory.
            if (const std::optional<long long> piece = bodyInteger(body, "piece_seconds"); piece && *piece > 0) {
                (*stage)["piece_seconds"] = *piece;
            }
            (*stage)["status"] = "in_progress";
            (*stage)["active_run"] = Json{{"id", runId},
                                          {"stage_no", (*stage)["stage_no"]},
                                          {"machine_no", machine},
                                          {"machine_label", ""},
                                          {"operator_name", employee->name},
                                          {"start_at", localNowText()},
                                          {"end_at", nullptr},
                                          {"status", "in_progress"},
                                          {"timing_state", "running"},
                                          {"timing_paused", false},
                                          {"current_pause_started_at", nullptr},
                                          {"fault_pauses", Json::array()},
                                          {"fault_pause_count", 0},
                                          {"total_effective_pause_seconds", 0}};
        }
    } else if (action == "complete_setup") {
        const std::optional<long long> piece = bodyInteger(body, "piece_seconds");
        Json* stage = nullptr;
        for (Json& candidate : setup["stages"]) {
            if (candidate.value("status", "") == "in_progress") {
                stage = &candidate;
            }
        }
        // The tests go from the stage to its run to the input, since the run can be read only once
        // a stage is found. A paused run or one on a faulty machine has to be resumed or cleared
        // before it can be completed.
        if (!stage) {
            refusal = "setup_no_pending_stage";
        } else if ((*stage)["active_run"].value("timing_paused", false)) {
            refusal = "setup_timing_paused";
        } else if (machineFaultOf(state, (*stage)["active_run"].value("machine_no", "")).value("active", false)) {
            refusal = "machine_fault_active";
        } else if (!piece || *piece < 1) {
            refusal = "setup_piece_time_required";
        } else {
            // A copy, because the stage's active_run is set to null below while the finished run
            // lives on as latest_run. The duration is added before the status and the end time
            // change, while the run still counts as in progress.
            Json run = (*stage)["active_run"];
            addDuration(run, nowSeconds());
            run["status"] = "completed";
            run["end_at"] = localNowText();
            (*stage)["status"] = "completed";
            (*stage)["piece_seconds"] = *piece;
            (*stage)["active_run"] = nullptr;
            (*stage)["latest_run"] = run;
        }
    } else if (action == "update_piece_seconds") {
        const std::optional<long long> number = bodyInteger(body, "stage_no");
        const std::optional<long long> piece = bodyInteger(body, "piece_seconds");
        Json* stage = nullptr;
        for (Json& candidate : setup["stages"]) {
            // Without a readable stage_no nothing matches, and the request ends in the refusal for
            // a missing stage.
            if (number && candidate["stage_no"] == *number) {
                stage = &candidate;
            }
        }
        if (!employeeHolds(*employee, "edit_setup_piece_time")) {
            refusal = "setup_piece_time_no_permission";
        } else if (!stage) {
            // A locked piece time is refused here before the new value is even looked at.
            refusal = "setup_no_pending_stage";
        } else if (stage->value("piece_seconds_locked", false)) {
            refusal = "setup_piece_time_locked";
        } else if (!piece || *piece < 1) {
            refusal = "setup_piece_time_required";
        } else {
            (*stage)["piece_seconds"] = *piece;
        }
    } else if (action == "start_sample") {
        // This helper and those of the next four actions give back a refusal key, or null once the
        // change is made, so their results join the common ending below.
        refusal = startSample(state, *employee, setup, body);
    } else if (action == "complete_sample") {
        refusal = completeSample(state, setup);
    } else if (action == "add_ng") {
        refusal = addSetupNg(state, *employee, setup, body);
    } else if (action == "void_ng") {
        refusal = voidSetupNg(*employee, setup, body);
    } else if (action == "resume_from_fault") {
        refusal = resumeSetupFromFault(state, setup, body);
    } else {
        refusal = "setup_save_failed";
    }
    // Refusals of an action go out with status 200 and success false; only a missing session or an
    // unknown job gets an error status.
    if (refusal) {
        refuse(response, refusal);
        return;
    }
    // Runs after each accepted write and before the reply, so that the client receives the settled
    // setup. The factory figures come second, as they are to take in the setup just changed.
    settleSetup(setup);
    settleFactoryProduction(state);
    replyJson(response, setupReply(state, *employee, setup));
}

} // namespace

// The handlers keep a reference to the state, so it must outlive the server. The library runs them
// on several threads, which is why each one takes the state's lock itself.
void registerSetupRoutes(httplib::Server& server, DevState& state)
{
    server.Get("/api/setup_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        handleGet(state, request, response);
    });
    server.Post("/api/setup_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        handleSetupPost(state, request, response);
    });
}

} // namespace devserver
