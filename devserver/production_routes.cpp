/*
 * Answers the production reads and applies the production writes, each under the state's mutex and
 * for a signed-in employee. A read picks its function from a map by `action` and builds JSON from
 * the stored orders. A write resolves the order, lets one function check the request and change
 * the stored `production` in place, then has the figures settled and replies with an enriched
 * copy. Write functions answer nullptr when done or a refusal key, and the start and correction
 * functions here finish their checks before they change a run. The settling must precede the
 * reply, since the copy carries the settled figures.
 */
#include "fault_resume.h"
#include "field_work_occupancy.h"
#include "force_close_work.h"
#include "local_time.h"
#include "machine_names.h"
#include "machine_use.h"
#include "ng_reason_names.h"
#include "production_abnormal_routes.h"
#include "production_figures.h"
#include "production_ng_routes.h"
#include "production_reminder.h"
#include "production_run_routes.h"
#include "production_run_work.h"
#include "routes.h"
#include "seed.h"
#include "setup_work.h"

#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

namespace {

using ReadAction = Json (*)(DevState& state, const DevEmployee& employee, const httplib::Request& request);

Json jobOf(const DevState& state, const std::string& controlNo)
{
    const auto found = state.jobs.find(controlNo);
    return found != state.jobs.end() ? found->value("job", Json::object()) : Json::object();
}

// Every running, unpaused production stage of the lathe and mill orders, with how far it is past
// its expected end now.
Json overdueActive(DevState& state, const DevEmployee&, const httplib::Request&)
{
    const long long now = nowSeconds();
    Json runs = Json::array();
    long long overdue = 0;
    for (const auto& [controlNo, work] : state.machineWork.items()) {
        const Json& production = work.value("production", Json::object());
        for (const Json& stage : production.value("stages", Json::array())) {
            const Json& run = stage.value("active_run", Json());
            if (!inProgress(run) || run.value("timing_paused", false)) {
                continue;
            }
            const std::optional<ProductionReminder> reminder = productionReminderOf(run, now);
            // Without a readable expected end there is nothing to be past, so the run is left out
            // of `runs` and of `incomplete_count`, which is the size of that list.
            if (!reminder) {
                continue;
            }
            // Reaching the end itself already counts: at 0 minutes `due` is reached. A run 12
            // minutes past has `due` and `delay10`, so `reminder_stage` is the last of them,
            // `delay10`, and `minutes_after_expected` is 12.
            if (!reminder->reached.empty()) {
                ++overdue;
            }
            const Json job = jobOf(state, controlNo);
            runs.push_back(Json{{"run_id", run["id"]},
                                {"machine_no", run["machine_no"]},
                                {"machine_label", run.value("machine_label", "")},
                                {"control_no", controlNo},
                                {"drawing_no", job.value("drawing_no", "")},
                                {"process_name", job.value("current_process", "")},
                                {"stage_no", stage["stage_no"]},
                                {"expected_end_at", run["expected_end_at"]},
                                {"reminder_stage", reminder->reached.empty() ? Json("") : reminder->reached.back()},
                                {"minutes_after_expected", reminder->minutesPast},
                                {"reached_stages", reminder->reached}});
        }
    }
    return Json{{"success", true}, {"runs", runs}, {"incomplete_count", runs.size()}, {"overdue_count", overdue}};
}

// The orders that have production stages.
bool hasProduction(const Json& work)
{
    // The defaults make an order without `production` or `stages` answer false rather than throw.
    // Callers rely on a true answer to index `production`, `stages` and the first stage directly.
    const Json& stages = work.value("production", Json::object()).value("stages", Json::array());
    return stages.is_array() && !stages.empty();
}

// Running stages first, with their reminder; then the other production orders at the last
// stage that was worked on.
Json homeLists(DevState& state, const DevEmployee& employee, const httplib::Request&)
{
    // An order with running stages gives one `active` entry per running stage and none in
    // `recent`; any other production order gives exactly one `recent` entry.
    const long long now = nowSeconds();
    Json active = Json::array();
    Json recent = Json::array();
    for (const auto& [controlNo, work] : state.machineWork.items()) {
        if (!hasProduction(work)) {
            continue;
        }
        const Json job = jobOf(state, controlNo);
        const Json& stages = work["production"]["stages"];
        bool running = false;
        for (const Json& stage : stages) {
            const Json& run = stage.value("active_run", Json());
            if (!inProgress(run)) {
                continue;
            }
            running = true;
            // Unlike in the overdue list, a run without an expected end stays in, with an empty
            // stage and 0 minutes, and so does a paused one.
            const std::optional<ProductionReminder> reminder = productionReminderOf(run, now);
            const bool reached = reminder && !reminder->reached.empty();
            active.push_back(Json{{"control_no", controlNo},
                                  {"drawing_no", job.value("drawing_no", "")},
                                  {"stage_no", stage["stage_no"]},
                                  {"machine_no", run.value("machine_no", "")},
                                  {"machine_label", runMachineNameIn(state, run, employee.language)},
                                  {"status", run["status"]},
                                  {"timing_state", run.value("timing_state", "running")},
                                  {"timing_paused", run.value("timing_paused", false)},
                                  {"reminder_stage", reached ? reminder->reached.back() : Json("")},
                                  {"minutes_after_expected", reminder ? reminder->minutesPast : 0}});
        }
        if (running) {
            continue;
        }
        // Starting from the first stage covers an order on which nothing has begun. The loop keeps
        // overwriting, so the last stage in list order that is not `pending` wins: with completed,
        // completed, pending it is the second.
        const Json* last = &stages[0];
        for (const Json& stage : stages) {
            if (stage.value("production_status", "pending") != "pending") {
                last = &stage;
            }
        }
        Json entry{{"control_no", controlNo},
                   {"drawing_no", job.value("drawing_no", "")},
                   {"stage_no", (*last)["stage_no"]},
                   {"machine_no", last->value("machine_no", "")},
                   {"machine_label", runMachineNameIn(state, *last, employee.language)},
                   {"status", last->value("production_status", "pending")}};
        // A stage whose last run its order's close ended reads closed, at the close.
        const Json& done = last->value("completed_runs", Json::array());
        // A stage that reads `completed` keeps that status even when its last run was closed by
        // force.
        if (entry["status"] != "completed" && done.is_array() && !done.empty()
            && done.back().value("status", "") == "force_closed") {
            entry["status"] = "force_closed";
            entry["end_at"] = done.back().value("end_at", Json());
        }
        recent.push_back(std::move(entry));
    }
    return Json{{"success", true}, {"active", active}, {"recent", recent}};
}

// The machine a stage works on: its running run's, else its own.
std::string stageMachine(const Json& stage)
{
    const Json& run = stage.value("active_run", Json());
    return inProgress(run) ? run.value("machine_no", "") : stage.value("machine_no", "");
}

// The order's production state as the client reads it, with the caller's rights and what the
// server decides per stage: whether it may start and whether its machine has a fault.
Json productionReply(const DevState& state, const DevEmployee& employee, const std::string& controlNo)
{
    // Works on a copy, so the clocks, names, rights and flags added below reach the client without
    // entering the state. `at` throws when the order or its production is absent, so callers check
    // `hasProduction` first.
    Json reply = state.machineWork.at(controlNo).at("production");
    settleProductionClocks(reply, nowSeconds());
    reply["success"] = true;
    const Json job = jobOf(state, controlNo);
    reply["job"] = Json{{"id", job.value("id", 0)},
                        {"control_no", controlNo},
                        {"drawing_no", job.value("drawing_no", "")},
                        {"quantity", job.value("quantity", 0)},
                        {"current_process", job.value("current_process", "")}};
    Json activeRun = nullptr;
    for (Json& stage : reply["stages"]) {
        nameRunMachineIn(state, stage, employee.language);
        if (stage.contains("active_run")) {
            nameRunMachineIn(state, stage["active_run"], employee.language);
        }
        const bool running = inProgress(stage.value("active_run", Json()));
        // With several stages running, the first in list order becomes the order's `active_run`,
        // and `machine_fault` follows it; the other stages still report their own `fault_active`.
        // The copy is taken after the naming above, so it carries the machine name too.
        if (running && activeRun.is_null()) {
            activeRun = stage["active_run"];
        }
        if (stage.contains("completed_runs")) {
            for (Json& done : stage["completed_runs"]) {
                nameRunMachineIn(state, done, employee.language);
            }
        }
        stage["fault_active"] = machineFaultOf(state, stageMachine(stage)).value("active", false);
        // `startRun` tests these conditions again and adds the machine, the piece time and the
        // quantities, so true here does not promise that a start is accepted.
        stage["can_start"] = !running && stage.value("setup_completed", false) && stage.value("available_qty", 0LL) > 0;
    }
    // The production side shares the order's workflow (its stage count) with the setup side; an
    // order whose setup names no count has as many stages as it lists.
    const Json& setupWorkflow = memberOrNull(memberOrNull(state.machineWork.at(controlNo), "setup"), "workflow");
    if (!reply.contains("workflow") || !reply["workflow"].is_object()) {
        reply["workflow"] = setupWorkflow.is_object() ? setupWorkflow : Json::object();
    }
    // A count the production names itself is kept; next comes the setup's, then the number of
    // listed stages. An order listing 3 stages with no count on either side replies `total_stages`
    // 3.
    if (!memberOrNull(reply["workflow"], "total_stages").is_number_integer()) {
        const Json& setupCount = memberOrNull(setupWorkflow, "total_stages");
        reply["workflow"]["total_stages"] = setupCount.is_number_integer() ? setupCount : Json(reply["stages"].size());
    }
    reply["active_run"] = activeRun;
    reply["has_active"] = !activeRun.is_null();
    reply["machine_fault"] = activeRun.is_null() ? Json{{"active", false}, {"fault_started_at", nullptr}}
                                                 : machineFaultOf(state, activeRun.value("machine_no", ""));
    reply["permissions"] = Json{{"edit_production_quantity", employeeHolds(employee, "edit_production_quantity")},
                                {"edit_production_ng", employeeHolds(employee, "edit_production_ng")}};
    if (!reply.contains("ng_records")) {
        reply["ng_records"] = Json::array();
    }
    nameNgReasonsIn(state, reply["ng_records"], "production", employee.language);
    return reply;
}

Json lookup(DevState& state, const DevEmployee& employee, const httplib::Request& request)
{
    const std::string controlNo = request.get_param_value("control_no");
    // `contains` is tested first because `[]` on a mutable JSON object would insert a null entry
    // for an unknown order number.
    if (!state.machineWork.contains(controlNo) || !hasProduction(state.machineWork[controlNo])) {
        return refusal("job_not_found");
    }
    return productionReply(state, employee, controlNo);
}

// The production reads by action.
const std::map<std::string, ReadAction>& readActions()
{
    static const std::map<std::string, ReadAction> actions{
        {"overdue_active", overdueActive},
        {"home_lists", homeLists},
        {"lookup", lookup},
        {"ng_options", productionNgOptions},
    };
    return actions;
}

// The pointer leads into the stored array, so changes through it change the state, and it holds
// until stages are added or removed. A missing number matches no stage, not even one whose own
// number defaults to 0.
Json* stageOf(Json& production, std::optional<long long> stageNo)
{
    for (Json& stage : production["stages"]) {
        if (stageNo && stage.value("stage_no", 0LL) == *stageNo) {
            return &stage;
        }
    }
    return nullptr;
}

// Run ids go on from the highest the production model holds.
long long nextRunId(const DevState& state)
{
    // With no run above 700 the next id is 701. Running and completed runs of every order are
    // searched, since NG records refer to a run by `production_run_id` and a reused id would
    // charge old NG to a new run.
    long long highest = 700;
    for (const auto& [controlNo, work] : state.machineWork.items()) {
        (void)controlNo;
        for (const Json& stage : work.value("production", Json::object()).value("stages", Json::array())) {
            const Json& run = stage.value("active_run", Json());
            if (run.is_object()) {
                highest = std::max(highest, run.value("id", 0LL));
            }
            for (const Json& done : stage.value("completed_runs", Json::array())) {
                highest = std::max(highest, done.value("id", 0LL));
            }
        }
    }
    return highest + 1;
}

// Starts a run on a set-up stage; the refusal key, or nullptr when it started.
const char* startRun(DevState& state, const DevEmployee& employee, Json& production, const Json& body)
{
    // The first check that fails names the refusal. Nothing is written before the last has passed,
    // so a refused start leaves the production as it was.
    Json* stage = stageOf(production, bodyInteger(body, "stage_no"));
    if (!stage) {
        return "prod_save_failed";
    }
    if (inProgress(stage->value("active_run", Json()))) {
        return "prod_already_active";
    }
    if (!stage->value("setup_completed", false)) {
        return "prod_cannot_run_setup_incomplete";
    }
    const std::string machine = machineKey(body.value("machine_code", stage->value("machine_no", "")));
    if (machine.empty()) {
        return "setup_select_machine";
    }
    if (const char* busy = machineStartRefusal(state, machine)) {
        return busy;
    }
    // The piece time scales the expected end; at 0 the run would be due the moment it starts.
    const long long pieceSeconds = stage->value("piece_seconds", 0LL);
    if (pieceSeconds <= 0) {
        return "production_piece_time_missing";
    }
    const std::optional<long long> mold = bodyInteger(body, "mold_qty");
    const std::optional<long long> planned = bodyInteger(body, "planned_qty");
    if (!mold || *mold < 1 || !planned || *planned < 1) {
        return "prod_qty_invalid";
    }
    if (*planned > stage->value("available_qty", 0LL)) {
        return "prod_qty_exceeds_available";
    }
    // Rounds up, because a last cycle that is not full still takes a whole cycle: 10 pieces at 4
    // per cycle give (10 + 4 - 1) / 4 = 3 cycles, and at 60 seconds each the run is expected to
    // last 180 seconds.
    const long long cycles = (*planned + *mold - 1) / *mold;
    const long long seconds = cycles * pieceSeconds;
    // `localTimeAgo` with a negated duration gives a time ahead, so 180 seconds put
    // `expected_end_at` three minutes from now; the reminders are measured from it. `planned_qty`
    // also becomes the ceiling for the NG registered on this run.
    Json run{{"id", nextRunId(state)},
             {"stage_no", (*stage)["stage_no"]},
             {"machine_no", machine},
             {"machine_label", ""},
             {"operator_name", employee.name},
             {"started_by_name", employee.name},
             {"start_at", localNowText()},
             {"expected_end_at", localTimeAgo(-seconds)},
             {"piece_seconds", pieceSeconds},
             {"mold_qty", *mold},
             {"planned_qty", *planned},
             {"processed_qty", 0},
             {"good_qty", 0},
             {"ng_qty", 0},
             {"status", "in_progress"},
             {"timing_state", "running"},
             {"timing_paused", false},
             {"duration_seconds", 0},
             {"duration_minutes", 0},
             {"fault_pauses", Json::array()},
             {"fault_pause_count", 0},
             {"total_effective_pause_seconds", 0}};
    (*stage)["active_run"] = std::move(run);
    (*stage)["production_status"] = "in_progress";
    // Later runs skip this, so the stage keeps the start time and operator of its first run.
    if (!stage->contains("start_at")) {
        (*stage)["start_at"] = localNowText();
        (*stage)["operator_name"] = employee.name;
    }
    return nullptr;
}

// Corrects a completed run's processed quantity and keeps the audit; the refusal key, or
// nullptr when it was corrected.
const char* updateCompletedQty(const DevEmployee& employee, Json& production, const Json& body)
{
    if (!employeeHolds(employee, "edit_production_quantity")) {
        return "prod_qty_no_permission";
    }
    const long long runId = bodyInteger(body, "run_id").value_or(0);
    Json* run = nullptr;
    // On a stage without `completed_runs`, `[]` adds the member as null, and looping over null
    // does nothing. Readers of this member therefore have to accept null as well as an array.
    for (Json& candidate : production["stages"]) {
        for (Json& done : candidate["completed_runs"]) {
            if (!run && done.value("id", 0LL) == runId) {
                run = &done;
            }
        }
    }
    if (!run) {
        return "prod_save_failed";
    }
    const std::optional<long long> processed = bodyInteger(body, "processed_qty");
    if (!processed || *processed < 0) {
        return "prod_qty_invalid";
    }
    const std::string reason = trimmed(body.value("reason", ""));
    if (reason.empty()) {
        return "prod_qty_reason_required";
    }
    // NG comes from the run's records or its own figure, not from the request. With 3 NG, 50
    // processed gives 47 good, 3 gives 0 good, and 2 is refused.
    const long long ng = productionRunNg(production, *run);
    if (*processed < ng) {
        return "prod_ng_exceeds_processed";
    }
    const long long good = *processed - ng;
    // The audit entry needs the figures from before, so it is pushed before the run's fields are
    // overwritten; `qty_audits` comes into being with its first entry. One time text serves both
    // the audit and `last_modified_at`, so the two agree.
    const long long goodBefore = run->value("good_qty", 0LL);
    const std::string now = localNowText();
    (*run)["qty_audits"].push_back(Json{{"modified_at", now},
                                        {"modified_by_name", employee.name},
                                        {"before_good_qty", goodBefore},
                                        {"after_good_qty", good},
                                        {"before_ng_qty", run->value("ng_qty", 0LL)},
                                        {"after_ng_qty", ng},
                                        {"reason", reason}});
    (*run)["processed_qty"] = *processed;
    (*run)["good_qty"] = good;
    (*run)["ng_qty"] = ng;
    (*run)["qty_modified"] = true;
    (*run)["last_modified_at"] = now;
    (*run)["last_modified_by_name"] = employee.name;
    return nullptr;
}

} // namespace

// The handlers keep a reference to `state`, so it must outlive the server.
void registerProductionRoutes(httplib::Server& server, DevState& state)
{
    // Reads as GETs with `action`, for a signed-in user.
    server.Get("/api/production_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        // httplib serves requests from several threads; the lock is held until the reply is set,
        // so a read does not meet a half-finished write.
        std::lock_guard lock(state.mutex);
        const DevEmployee* employee = sessionEmployee(state, request);
        if (!employee) {
            replyJson(response, refusal("login_required"), 401);
            return;
        }
        // An empty answer means the action is not one of theirs, and only then is the map below
        // searched.
        if (const std::optional<Json> abnormal = productionAbnormalRead(state, *employee, request)) {
            replyJson(response, *abnormal);
            return;
        }
        const auto action = readActions().find(request.get_param_value("action"));
        if (action == readActions().end()) {
            replyJson(response, refusal("prod_save_failed"), 400);
            return;
        }
        replyJson(response, action->second(state, *employee, request));
    });
    // Writes as JSON POSTs; the reply is the order's new state, or the refusal.
    server.Post("/api/production_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(state.mutex);
        const DevEmployee* employee = sessionEmployee(state, request);
        if (!employee) {
            replyJson(response, refusal("login_required"), 401);
            return;
        }
        const Json body = requestJson(request);
        if (const std::optional<Json> abnormal = productionAbnormalWrite(state, *employee, body)) {
            replyJson(response, *abnormal);
            return;
        }
        // A correction of an NG record names only the record.
        const std::string controlNo =
            body.contains("control_no") ? body.value("control_no", "") : productionNgOrder(state, body);
        // This has to precede the `[]` below, which would otherwise create the order. It also
        // refuses an NG write that names a record no order holds.
        if (!state.machineWork.contains(controlNo) || !hasProduction(state.machineWork[controlNo])) {
            replyJson(response, refusal("job_not_found"), 404);
            return;
        }
        Json& production = state.machineWork[controlNo]["production"];
        const std::string action = body.value("action", "");
        // Stays as the answer for an action that none of the branches know; a branch that is taken
        // replaces it, with nullptr for success.
        const char* refused = "prod_save_failed";
        if (const char* closed = action == "update_completed_qty" ? nullptr : closedOrderRefusal(state, controlNo)) {
            // A completed run's count is corrected after the fact; nothing else runs on a closed order.
            refused = closed;
        } else if (action == "start_run") {
            refused = startRun(state, *employee, production, body);
        } else if (action == "update_completed_qty") {
            refused = updateCompletedQty(*employee, production, body);
        } else if (action == "resume_from_fault") {
            refused = resumeProductionFromFault(state, production, body);
        } else if (const ProductionNgWrite ngWrite = productionNgWrite(action)) {
            refused = ngWrite(state, *employee, production, body);
        } else if (const auto run = productionRunActions().find(action); run != productionRunActions().end()) {
            refused = run->second(state, *employee, controlNo, body);
        }
        // Runs after a refusal too. The reply copies the production and would otherwise show
        // figures from before the write, and the next start's checks read the setup state renewed
        // here.
        settleFactoryProduction(state);
        replyJson(response, refused ? refusal(refused) : productionReply(state, *employee, controlNo));
    });
}

} // namespace devserver
