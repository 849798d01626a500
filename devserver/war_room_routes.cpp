/*
 * Answers one GET route with the state of the machines, either as a whole board with totals or as
 * the detail of one machine. Both actions start from boardOf, which runs boardEntry over the
 * catalogue, so a machine's group and elapsed time are decided in one place. The dashboard tallies
 * those groups, while the detail picks one entry and adds its pauses, closed stretches and faults.
 * The handler holds state.mutex for the whole request, and the helpers here take no lock of their
 * own.
 */
#include "field_work_occupancy.h"
#include "local_time.h"
#include "machine_names.h"
#include "machine_use.h"
#include "production_abnormal_routes.h"
#include "routes.h"
#include "run_working_time.h"
#include "setup_work.h"
#include "text_in.h"

#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

namespace {

// How many recent abnormal pauses and faults the detail lists.
constexpr std::size_t kWarRoomRecentCount = 5;

// Seconds from a local time to now; 0 when there is none.
long long warRoomSecondsSince(const Json& localTime)
{
    const long long at = localSecondsOf(localTime);
    // A time ahead of the server clock also gives 0: a start 5 seconds in the future yields max(0,
    // -5), so the elapsed time never goes negative.
    return at < 0 ? 0 : std::max(0LL, nowSeconds() - at);
}

// The open fault record of the machine; null when it has none.
Json openFaultOf(const DevState& state, const std::string& code)
{
    for (const Json& fault : state.machineFaults) {
        // Only the stored code is passed through machineKey, so the caller must hand in a code
        // that has already been through it. The first active record in stored order wins.
        if (machineKey(fault.value("machine_code", "")) == code && fault.value("status", "") == "active") {
            return fault;
        }
    }
    return nullptr;
}

// One catalogue machine as the board shows it: its state group follows from its open fault and
// the run that holds it, with the time since that state began.
Json boardEntry(const DevState& state, const Json& catalogued, std::size_t index, const std::string& language)
{
    const std::string code = catalogued.value("machine_code", "");
    Json entry{{"machine_code", code},
               {"machine_name", machineNameIn(state, code, language)},
               {"kind", catalogued.value("kind", "")},
               {"sort_order", static_cast<long long>(index + 1) * 10},
               {"status_group", "idle"},
               {"elapsed_seconds", 0}};
    // A machine switched off stays on the board but returns before any run or fault is looked up,
    // so it has no occupancy and its elapsed time stays 0.
    if (!catalogued.value("is_active", false)) {
        entry["status_group"] = "disabled";
        return entry;
    }
    Json held = machineOccupancy(state, code);
    if (const Json* flagged = flaggedRunOn(state, code); flagged && held.value("status", "") == "idle") {
        held = Json{{"status", flagged->value("work_type", "") + "_in_progress"},
                    {"work_type", (*flagged)["work_type"]},
                    {"control_no", (*flagged)["control_no"]},
                    {"drawing_no", (*flagged)["drawing_no"]},
                    {"process_name", (*flagged)["process_name"]},
                    {"operator_name", (*flagged)["operator_name"]},
                    {"stage_no", nullptr},
                    {"start_at", (*flagged)["started_at"]}};
        // Its time leaves out the stretches its order stood closed, as a run's does.
        if (const long long worked = runWorkingSeconds(*flagged, nowSeconds()); worked >= 0) {
            // A negative result leaves the key out, and the elapsed time then falls back to the
            // time since start_at.
            held["actual_seconds"] = worked;
        }
    }
    const Json fault = openFaultOf(state, machineKey(code));
    const std::string status = held.value("status", "idle");
    Json work = Json::object();
    // Without a control_no the work stays empty, and the entry then goes out with no occupancy
    // unless a fault adds one. As held is not const, a key it lacks is copied as null.
    if (held.contains("control_no")) {
        for (const char* key : {"control_no", "drawing_no", "process_name", "operator_name", "stage_no", "start_at"}) {
            work[key] = held[key];
        }
    }
    // The order of these branches is the precedence. With status "production_fault_paused" and the
    // fault still open, the machine shows "fault", timed from the start of the fault; once no
    // fault is active, the same status shows "awaiting_resume", timed from the start of the pause.
    if (!fault.is_null()) {
        entry["status_group"] = "fault";
        entry["elapsed_seconds"] = warRoomSecondsSince(fault["fault_started_at"]);
        // This makes work non-empty, so a faulted machine carries an occupancy even when no run
        // holds it.
        work["fault"] = Json{{"maintenance_status",
                              textIn(state, language,
                                     fault.value("maintenance_status", "") == "completed" ? "maintenance_completed"
                                                                                          : "maintenance_pending")}};
    } else if (status == "production_abnormal_paused") {
        const Json& abnormal = held["current_abnormal"];
        entry["status_group"] = "abnormal";
        entry["elapsed_seconds"] = warRoomSecondsSince(abnormal.value("paused_at", Json()));
        work["abnormal_reason_label_key"] = "prod_abnormal_reason_" + abnormal.value("reason_code", std::string());
    } else if (status.ends_with("_fault_paused")) {
        entry["status_group"] = "awaiting_resume";
        entry["elapsed_seconds"] = warRoomSecondsSince(held["current_pause_started_at"]);
    } else if (status != "idle") {
        // Every work type other than "production" lands in the setup group.
        entry["status_group"] = held.value("work_type", "") == "production" ? "production" : "setup";
        // A run's time leaves out its pauses, as its own screen counts it.
        const Json& worked = memberOrNull(held, "actual_seconds");
        // A run started 3600 seconds ago with an actual_seconds of 3000 shows 3000; if that value
        // is absent or not a number, it shows 3600.
        entry["elapsed_seconds"] = worked.is_number() ? worked : Json(warRoomSecondsSince(held["start_at"]));
    }
    if (!work.empty()) {
        entry["occupancy"] = std::move(work);
    }
    return entry;
}

Json boardOf(const DevState& state, const std::string& language)
{
    Json machines = Json::array();
    for (std::size_t index = 0; index < state.adminMachines.size(); ++index) {
        machines.push_back(boardEntry(state, state.adminMachines[index], index, language));
    }
    return machines;
}

Json dashboardOf(DevState& state, const std::string& language)
{
    // These keys also decide what is counted. "disabled" is not among them, so three machines with
    // one disabled add up to two.
    Json summary{{"production", 0}, {"setup", 0}, {"abnormal", 0}, {"fault", 0}, {"awaiting_resume", 0}, {"idle", 0}};
    Json machines = boardOf(state, language);
    for (const Json& machine : machines) {
        const std::string group = machine["status_group"].get<std::string>();
        if (summary.contains(group)) {
            summary[group] = summary[group].get<long long>() + 1;
        }
    }
    const AbnormalToday today = abnormalPausesToday(state);
    return Json{{"success", true},
                {"summary", std::move(summary)},
                {"machines", std::move(machines)},
                {"server_time", localNowText()},
                {"today_abnormal_count", today.count},
                {"today_abnormal_seconds", today.seconds}};
}

// The machine's fault records, newest first.
Json recentFaultsOf(const DevState& state, const std::string& code, const std::string& language)
{
    std::vector<Json> faults;
    for (const Json& fault : state.machineFaults) {
        if (machineKey(fault.value("machine_code", "")) != code) {
            continue;
        }
        // The active status is tested first, so a record still open reads as active whatever its
        // maintenance status says. A closed one reads as completed only when maintenance is, and
        // as cleared otherwise.
        const char* statusKey = fault.value("status", "") == "active" ? "machine_fault_active_banner"
            : fault.value("maintenance_status", "") == "completed"    ? "maintenance_completed"
                                                                      : "machine_fault_cleared";
        faults.push_back(Json{{"status", textIn(state, language, statusKey)},
                              {"fault_started_at", fault.value("fault_started_at", Json())},
                              {"replaced_parts", fault.value("replaced_parts", "")}});
    }
    // The times are compared as dumped JSON text, so newest first depends on them being written
    // year first and with fixed width. A null time dumps without quotes and compares greater than
    // a quoted one, which puts it at the front. Records with equal times keep their stored order.
    std::stable_sort(faults.begin(), faults.end(), [](const Json& left, const Json& right) {
        return left["fault_started_at"].dump() > right["fault_started_at"].dump();
    });
    // Cutting has to follow the sort, or the list would keep the first stored records instead of
    // the newest.
    if (faults.size() > kWarRoomRecentCount) {
        faults.resize(kWarRoomRecentCount);
    }
    return Json(faults);
}

// Expects an entry made by boardEntry, since it reads the name, group and elapsed time without
// checking that they are there.
Json detailOf(DevState& state, const Json& entry, const std::string& language)
{
    const std::string code = entry["machine_code"].get<std::string>();
    Json item = Json::object();
    for (const char* key : {"machine_name", "status_group", "elapsed_seconds"}) {
        item[key] = entry[key];
    }
    // An idle or disabled entry may have no occupancy; the client then gets an empty object, so
    // the key is present either way.
    item["occupancy"] = entry.value("occupancy", Json::object());
    Json abnormals = Json::array();
    for (const Json& record : recentAbnormalsOnMachine(state, code, kWarRoomRecentCount, language)) {
        abnormals.push_back(Json{{"reason_code", record["reason_code"]},
                                 {"is_open", record["is_open"]},
                                 {"paused_at", record["paused_at"]},
                                 {"effective_pause_seconds", record["effective_pause_seconds"]}});
    }
    item["recent_abnormals"] = std::move(abnormals);
    // The stretches the run or the flagged record on the machine stood still while its order was
    // closed by force: with its pauses, what its time leaves out.
    Json closed = Json::array();
    const MachineRun held = runOnMachine(state, code);
    // The run on the machine comes first and the flagged record is the fallback, as on the board.
    // With neither, the list stays empty.
    if (const Json* work = held.run ? held.run : flaggedRunOn(state, code)) {
        for (const Json& stretch : work->value("closed_pauses", Json::array())) {
            closed.push_back(Json{{"paused_at", stretch.value("paused_at", Json())},
                                  {"resumed_at", stretch.value("resumed_at", Json())},
                                  {"wall_pause_seconds", stretch.value("wall_pause_seconds", 0LL)}});
        }
    }
    item["closed_stretches"] = std::move(closed);
    item["recent_faults"] = recentFaultsOf(state, machineKey(code), language);
    return item;
}

} // namespace

void registerWarRoomRoutes(httplib::Server& server, DevState& state)
{
    // The card labels the client has no built-in text for.
    for (const auto& [key, text] : {std::pair{"prod_job_no", "製令編號"}, std::pair{"prod_started_by", "開工人員"},
                                    std::pair{"prod_start_at", "開始時間"}}) {
        // Only missing keys are filled in, so a text already loaded for zh-TW is kept.
        if (!state.texts["zh-TW"].contains(key)) {
            state.texts["zh-TW"][key] = text;
        }
    }
    // The handler keeps a reference to state, so state must outlive the server's use of this
    // route.
    server.Get("/api/war_room_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        // Held until the handler returns, so the board, the totals and the detail are built in one
        // locked pass.
        std::lock_guard<std::mutex> lock(state.mutex);
        const DevEmployee* employee = sessionEmployee(state, request);
        // The session is checked before the permission, so a caller who is not logged in gets 401
        // and one without the module gets 403.
        if (!employee) {
            refuse(response, "login_required", 401);
            return;
        }
        if (!employeeHolds(*employee, "module_war_room")) {
            refuse(response, "war_room_no_permission", 403);
            return;
        }
        const std::string asked = request.get_param_value("lang");
        // A missing parameter reads as an empty string, which selects the employee's own language.
        const std::string language = asked.empty() ? employee->language : asked;
        const std::string action = request.get_param_value("action");
        if (action == "dashboard") {
            replyJson(response, dashboardOf(state, language));
            return;
        }
        if (action != "detail") {
            refuse(response, "war_room_unknown_action", 400);
            return;
        }
        const std::string code = request.get_param_value("machine_code");
        for (const Json& entry : boardOf(state, language)) {
            // The code must match the catalogue's spelling exactly, as it does not go through
            // machineKey here. An empty code is ruled out so that it cannot match a catalogue
            // entry without a code; it ends in the 404 below.
            if (!code.empty() && entry["machine_code"] == code) {
                replyJson(response, Json{{"success", true}, {"item", detailOf(state, entry, language)}});
                return;
            }
        }
        refuse(response, "war_room_machine_not_found", 404);
    });
}

} // namespace devserver
