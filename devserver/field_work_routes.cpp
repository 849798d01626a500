/*
 * Answers the field work requests made for a scanned machine: "machine_status" tells what occupies
 * it, and "resolve" tells what a given order may do there. The route checks login, permission and
 * machine before it looks at the action. For "resolve", general refusals come first, then
 * setupVerdict and productionVerdict each judge their own side from the same held run and fault,
 * and the two verdicts are folded into one reply. These handlers only read the state, under one
 * lock held from the session lookup until the reply is written.
 */
#include "field_work_occupancy.h"
#include "force_close_work.h"
#include "machine_names.h"
#include "machine_use.h"
#include "routes.h"
#include "setup_work.h"

#include <httplib.h>

#include <algorithm>

namespace devserver {

namespace {

// "lathe", "mill", or "" for a machine of another kind or none the factory has.
std::string machineKind(const DevState& state, const std::string& code)
{
    // rfind with position 0 tests the prefix only. A code such as "LATHE_06" is settled by its
    // name, and the admin list is consulted just for codes with neither prefix.
    if (code.rfind("LATHE", 0) == 0) {
        return "lathe";
    }
    if (code.rfind("MILL", 0) == 0) {
        return "mill";
    }
    for (const Json& machine : state.adminMachines) {
        if (machineKey(machine.value("machine_code", "")) == code) {
            return machine.value("kind", "");
        }
    }
    return {};
}

bool knownMachine(const DevState& state, const std::string& code)
{
    // A LATHE or MILL prefix is enough, even for a machine that is absent from the admin list;
    // other codes must be listed there.
    if (!code.empty() && (code.rfind("LATHE", 0) == 0 || code.rfind("MILL", 0) == 0)) {
        return true;
    }
    for (const Json& machine : state.adminMachines) {
        if (machineKey(machine.value("machine_code", "")) == code) {
            return true;
        }
    }
    return false;
}

// A machine held by a run record the server cannot trust: its occupancy is flagged, not shown.
Json anomalyOf(const DevState& state, const std::string& code)
{
    const Json* flagged = flaggedRunOn(state, code);
    if (!flagged) {
        return nullptr;
    }
    // The status is built from the record's own work type, so "sample" gives "sample_in_progress".
    // can_continue is false here, where an ordinary occupancy has it true.
    const std::string workType = flagged->value("work_type", "");
    Json occupancy{{"status", workType + "_in_progress"},
                   {"machine_code", code},
                   {"machine_id", code},
                   {"work_type", workType},
                   {"control_no", flagged->value("control_no", "")},
                   {"run_id", flagged->value("run_id", 0LL)},
                   {"can_continue", false},
                   {"data_anomaly", true}};
    if (flagged->contains("anomaly_key")) {
        occupancy["anomaly_key"] = (*flagged)["anomaly_key"];
    }
    return occupancy;
}

Json machineStatus(const DevState& state, const DevEmployee& me, const std::string& code, const std::string& lang)
{
    // The flagged record is asked for first: when there is one, the ordinary occupancy is not
    // worked out at all.
    Json occupancy = anomalyOf(state, code);
    if (occupancy.is_null()) {
        occupancy = machineOccupancy(state, code);
    }
    return Json{{"ok", true},
                {"machine", {{"machine_code", code}, {"machine_id", code}, {"name", machineNameIn(state, code, lang)}}},
                {"occupancy", occupancy},
                {"permissions", {{"machine_fault_report", employeeHolds(me, "machine_fault_report")}}}};
}

bool stageRunning(const Json& stage)
{
    // Goes by the run's status and not its timing state, so a paused run whose status is still
    // "in_progress" counts as running.
    const Json& run = memberOrNull(stage, "active_run");
    return run.is_object() && run.value("status", "") == "in_progress";
}

// What the order's setup may do on the machine: the allowed action or the reason why not.
struct Verdict {
    // Both verdict functions set exactly one of allowed and blocked. An allowed value is used as a
    // key of the reply's allowed_actions, so it must match one of the names listed there. The
    // pointers are not owned; string literals suit them.
    const char* allowed = nullptr; // "setup", "continue_setup", "production", "continue_production"
    const char* blocked = nullptr;
    long long stageNo = 0;
    std::string setupMachineCode;
};

// A machine that holds another run takes no new one, whatever the order.
Verdict setupVerdict(const Json& setup, const MachineRun& held, const std::string& controlNo, bool faultActive)
{
    // A setup or sample of this order already on the machine is continued. This comes before the
    // fault check, so a run paused by a fault can still be opened. The order's own production run
    // falls through to "machine_occupied".
    if (held.run && held.controlNo == controlNo && held.workType != "production") {
        return {"continue_setup", nullptr, held.stageNo, {}};
    }
    if (held.run) {
        return {nullptr, "machine_occupied", 0, {}};
    }
    if (faultActive) {
        return {nullptr, "machine_fault_active", 0, {}};
    }
    const Json& mode = memberOrNull(memberOrNull(setup, "workflow"), "mode");
    // No mode chosen yet means the setup has not begun, so it may start without a stage number.
    if (!mode.is_string() || mode.get<std::string>().empty()) {
        return {"setup", nullptr, 0, {}};
    }
    if (mode == "sample") {
        // An order makes one sample: once a sample_run exists, in progress or ended, no new one is
        // offered.
        const Json& sample = memberOrNull(setup, "sample_run");
        return sample.is_object() ? Verdict{nullptr, "setup_no_pending_stage", 0, {}}
                                  : Verdict{"setup", nullptr, 0, {}};
    }
    // Takes the first stage neither completed nor running on some machine. With stage 1 completed,
    // stage 2 running elsewhere and stage 3 untouched, the answer is stage 3.
    for (const Json& stage : memberOrNull(setup, "stages")) {
        if (stage.value("status", "") != "completed" && !stageRunning(stage)) {
            return {"setup", nullptr, stage.value("stage_no", 0LL), {}};
        }
    }
    return {nullptr, "setup_no_pending_stage", 0, {}};
}

Verdict productionVerdict(const Json& production, const MachineRun& held, const std::string& controlNo,
                          const std::string& code, bool faultActive)
{
    // Mirror of the setup check: only this order's production run is continued here, while its
    // setup or sample on the machine blocks production as occupied.
    if (held.run && held.controlNo == controlNo && held.workType == "production") {
        return {"continue_production", nullptr, held.stageNo, {}};
    }
    if (held.run) {
        return {nullptr, "machine_occupied", 0, {}};
    }
    if (faultActive) {
        return {nullptr, "machine_fault_active", 0, {}};
    }
    const Json* elsewhere = nullptr;
    bool anySetUp = false;
    // Looks for a stage that is set up, not completed and not running. One set up on this machine
    // wins at once, even after stages waiting elsewhere. With stage 1 waiting on LATHE_03 and
    // stage 2 on LATHE_05, scanning LATHE_05 gives stage 2, while LATHE_06 gives
    // "scan_correct_machine" with stage 1 and LATHE_03.
    for (const Json& stage : memberOrNull(production, "stages")) {
        const bool setUp = stage.value("setup_completed", false);
        anySetUp = anySetUp || setUp;
        if (!setUp || stage.value("production_status", "") == "completed" || stageRunning(stage)) {
            continue;
        }
        if (machineKey(stage.value("machine_no", "")) == code) {
            return {"production", nullptr, stage.value("stage_no", 0LL), {}};
        }
        // Keeps the first such stage, so the operator is sent to the earliest one in the list.
        elsewhere = elsewhere ? elsewhere : &stage;
    }
    if (elsewhere) {
        return {nullptr, "scan_correct_machine", elsewhere->value("stage_no", 0LL), elsewhere->value("machine_no", "")};
    }
    // anySetUp tells an order whose set-up stages are each completed or running from one where no
    // stage is set up yet.
    return {nullptr, anySetUp ? "job_completed" : "setup_not_completed", 0, {}};
}

// The stages of the order: its setup's count, or more when production was given more stages.
long long totalStages(const Json& setup, const Json& production)
{
    // A count that is missing or no integer is taken as 0, and then the production list alone
    // decides. A setup of 2 stages with 3 production stages gives 3.
    const Json& count = memberOrNull(memberOrNull(setup, "workflow"), "total_stages");
    const long long declared = count.is_number_integer() ? count.get<long long>() : 0;
    const Json& stages = memberOrNull(production, "stages");
    return std::max(declared, stages.is_array() ? static_cast<long long>(stages.size()) : 0LL);
}

Json resolve(const DevState& state, const std::string& code, const std::string& controlNo, const std::string& lang)
{
    const Json& job = memberOrNull(memberOrNull(state.jobs, controlNo.c_str()), "job");
    const Json& work = memberOrNull(state.machineWork, controlNo.c_str());
    const Json fault = machineFaultOf(state, code);
    Json reply{{"ok", true},
               {"machine", {{"machine_code", code}, {"name", machineNameIn(state, code, lang)}}},
               {"job",
                {{"control_no", controlNo},
                 {"drawing_no", memberOrNull(job, "drawing_no")},
                 {"current_process", memberOrNull(job, "current_process")}}},
               {"machine_fault", fault}};
    Json allowed{{"setup", false}, {"production", false}, {"continue_setup", false}, {"continue_production", false}};
    Json blocked = Json::object();
    // An order can exist in jobs without lathe or mill work. The reply then ends here, without the
    // setup, production and show_production members.
    if (!work.is_object()) {
        blocked = {{"setup", "setup_not_lathe_mill"}, {"production", "prod_not_lathe_mill"}};
        reply.update({{"allowed_actions", allowed}, {"blocked_reasons", blocked}});
        return reply;
    }
    const Json& setup = memberOrNull(work, "setup");
    const Json& mode = memberOrNull(memberOrNull(setup, "workflow"), "mode");
    const bool sampleMode = mode.is_string() && mode == "sample";
    // The indexing is reached only after the lookup has proved that job and machine_kind exist; on
    // a const value it could not add them.
    const std::string kind = memberOrNull(memberOrNull(setup, "job"), "machine_kind").is_string()
        ? setup["job"]["machine_kind"].get<std::string>()
        : std::string();
    const MachineRun held = runOnMachine(state, code);
    const bool faultActive = fault.value("active", false);

    Verdict forSetup;
    Verdict forProduction;
    // The order of these tests decides which reason is shown when several apply: closed order,
    // wrong kind of machine, flagged record, then the ordinary verdicts. As the flagged record
    // precedes the verdicts, no continue action is offered on a machine it holds, not even to the
    // order it belongs to.
    if (const char* closed = closedOrderRefusal(state, controlNo)) {
        // Nothing runs on an order closed by force.
        forSetup.blocked = closed;
        forProduction.blocked = closed;
    } else if (kind != machineKind(state, code)) {
        forSetup.blocked = "machine_process_mismatch";
        forProduction.blocked = "machine_process_mismatch";
    } else if (flaggedRunOn(state, code)) {
        forSetup.blocked = "machine_occupied";
        forProduction.blocked = "machine_occupied";
    } else {
        forSetup = setupVerdict(setup, held, controlNo, faultActive);
        forProduction = productionVerdict(memberOrNull(work, "production"), held, controlNo, code, faultActive);
    }
    // One side can be allowed while the other is blocked: an order whose setup runs here gets
    // continue_setup, and its production is blocked with "machine_occupied".
    for (const Verdict* verdict : {&forSetup, &forProduction}) {
        if (verdict->allowed) {
            allowed[verdict->allowed] = true;
        }
    }
    if (forSetup.blocked) {
        blocked["setup"] = forSetup.blocked;
    }
    // In sample mode the production part is hidden through show_production, so no reason is given
    // for it.
    if (forProduction.blocked && !sampleMode) {
        blocked["production"] = forProduction.blocked;
    }
    reply["setup"] = Json{{"has_workflow", mode.is_string() && !mode.get<std::string>().empty()},
                          {"mode", mode},
                          {"stage_no", forSetup.stageNo},
                          {"total_stages", totalStages(setup, memberOrNull(work, "production"))},
                          {"machine_code", code}};
    const std::string setupMachine = forProduction.setupMachineCode;
    reply["production"] =
        Json{{"stage_no", forProduction.stageNo},
             {"setup_machine_code", setupMachine},
             {"setup_machine_name", setupMachine.empty() ? "" : machineNameIn(state, setupMachine, lang)}};
    // Stage 0 stands for no stage and goes out as null on the setup side; the production side
    // keeps its 0.
    if (forSetup.stageNo == 0) {
        reply["setup"]["stage_no"] = nullptr;
    }
    reply["allowed_actions"] = allowed;
    reply["blocked_reasons"] = blocked;
    reply["show_production"] = !sampleMode;
    return reply;
}

} // namespace

void registerFieldWorkRoutes(httplib::Server& server, DevState& state)
{
    server.Post("/api/field_work_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        const Json body = requestJson(request);
        const std::string action = body.value("action", "");
        const std::string code = machineKey(body.value("machine_code", ""));
        const std::string lang = body.value("lang", "zh-TW");
        // Taken before the session lookup and held to the end, because the employee and the runs
        // found below are pointers into the state.
        std::lock_guard lock(state.mutex);
        const DevEmployee* me = sessionEmployee(state, request);
        if (!me) {
            refuseNotOk(response, "login_required", 401);
            return;
        }
        if (!employeeHolds(*me, "field_work")) {
            refuseNotOk(response, "field_work_no_permission", 403);
            return;
        }
        if (!knownMachine(state, code)) {
            refuseNotOk(response, "invalid_machine_qr", 404);
            return;
        }
        if (action == "machine_status") {
            replyJson(response, machineStatus(state, *me, code, lang));
            return;
        }
        const std::string controlNo = body.value("control_no", "");
        // Only "resolve" needs a known order. An unknown action passes both tests and gets the 400
        // at the end.
        if (action == "resolve" && !state.jobs.contains(controlNo)) {
            refuseNotOk(response, "job_not_found", 404);
            return;
        }
        if (action == "resolve") {
            replyJson(response, resolve(state, code, controlNo, lang));
            return;
        }
        refuseNotOk(response, "nas_connection_failed", 400);
    });
}

} // namespace devserver
