/*
 * Lists what currently occupies the machines and ends one such occupation on request. The entries
 * come from three places in the state: runs in progress in the order models, active machine
 * faults, and the separate `flaggedRuns` list. Listing and clearing walk the models through the
 * same forEachModelRun, so both agree on which runs count and under which work type. The route
 * holds the state's lock from the session check to the reply.
 */
#include "machine_names.h"
#include "production_run_work.h"
#include "routes.h"
#include "setup_work.h"

#include <httplib.h>

#include <algorithm>

namespace devserver {

namespace {

// A run the server locked: listed, never cleared from here.
bool serverLocked(const Json& run)
{
    const Json flags = run.value("anomaly_flags", Json::array());
    return std::find(flags.begin(), flags.end(), Json("server_locked")) != flags.end();
}

Json modelItem(const DevState& state, const std::string& controlNo, const char* workType, const char* table,
               const Json& run, const std::string& language)
{
    // An order missing from `jobs` gives an empty object, so the run is still listed, with blank
    // drawing and process.
    const Json job =
        state.jobs.contains(controlNo) ? state.jobs[controlNo].value("job", Json::object()) : Json::object();
    return Json{{"work_type", workType},
                {"run_table", table},
                {"run_id", run.value("id", Json(0))},
                {"machine_code", run.value("machine_no", "")},
                {"machine_name", runMachineNameIn(state, run, language)},
                {"control_no", controlNo},
                {"drawing_no", job.value("drawing_no", "")},
                {"process_name", job.value("current_process", "")},
                {"operator_name", run.value("operator_name", "")},
                {"started_at", run.value("start_at", "")},
                {"clearable", !serverLocked(run)},
                {"is_fault", false},
                {"suggest_clear", run.value("timing_paused", false)},
                {"anomaly_flags", run.value("anomaly_flags", Json::array())}};
}

// The stages of one side ("setup" or "production") of an order's model; none when it has none.
Json* stagesOf(Json& work, const char* side)
{
    // Checks each level before indexing, since `[]` on a non-const object would insert the missing
    // key into the order's model.
    if (!work.contains(side) || !work[side].is_object() || !work[side].contains("stages")
        || !work[side]["stages"].is_array()) {
        return nullptr;
    }
    return &work[side]["stages"];
}

// Visits every run in progress of the lathe and mill models with its work type and table;
// stops when `visit` says so.
template <typename Visit>
void forEachModelRun(DevState& state, Visit visit)
{
    // Goes order by order: setup stages, then the sample, then production stages. `visit` gets
    // references into the state, so it may change the run, and returning true ends the whole walk,
    // not just the current order.
    for (auto& [controlNo, work] : state.machineWork.items()) {
        if (Json* stages = stagesOf(work, "setup")) {
            for (Json& stage : *stages) {
                if (stage.contains("active_run") && inProgress(stage["active_run"])
                    && visit(controlNo, "setup", "setup_runs", stage["active_run"], work)) {
                    return;
                }
            }
            // The sample is looked at only under a setup that has a `stages` list, even an empty
            // one.
            Json& setup = work["setup"];
            if (setup.contains("sample_run") && inProgress(setup["sample_run"])
                && visit(controlNo, "sample", "sample_runs", setup["sample_run"], work)) {
                return;
            }
        }
        if (Json* stages = stagesOf(work, "production")) {
            for (Json& stage : *stages) {
                if (stage.contains("active_run") && inProgress(stage["active_run"])
                    && visit(controlNo, "production", "production_runs", stage["active_run"], work)) {
                    return;
                }
            }
        }
    }
}

// A machine fault of the fault model as the occupancy list shows it.
Json faultItem(const DevState& state, const Json& fault, const std::string& language)
{
    return Json{
        {"work_type", "fault"},
        {"run_table", "machine_faults"},
        {"run_id", fault.value("id", Json(0))},
        {"machine_code", fault.value("machine_code", "")},
        {"machine_name",
         recordMachineNameIn(state, fault.value("machine_code", ""), fault.value("machine_name", ""), language)},
        {"control_no", fault.value("related_control_no", "")},
        {"drawing_no", ""},
        {"process_name", fault.value("related_process_name", "")},
        {"operator_name", fault.value("fault_started_by_name", "")},
        {"started_at", fault.value("fault_started_at", "")},
        {"clearable", true},
        {"is_fault", true},
        {"suggest_clear", false},
        {"anomaly_flags", Json::array()}};
}

bool isActiveFault(const Json& fault)
{
    return fault.value("status", "") == "active";
}

Json listActive(DevState& state, const std::string& language)
{
    Json items = Json::array();
    forEachModelRun(state, [&](const std::string& controlNo, const char* type, const char* table, Json& run, Json&) {
        items.push_back(modelItem(state, controlNo, type, table, run, language));
        // False keeps the walk going, so that every run in progress is listed.
        return false;
    });
    for (const Json& fault : state.machineFaults) {
        if (isActiveFault(fault)) {
            items.push_back(faultItem(state, fault, language));
        }
    }
    // Taken by value on purpose: the translated machine name and the dropped `anomaly_key` must
    // affect the reply, not the stored record.
    for (Json item : state.flaggedRuns) {
        item["machine_name"] = machineNameIn(state, item.value("machine_code", ""), language);
        item.erase("anomaly_key");
        items.push_back(std::move(item));
    }
    return Json{{"success", true}, {"items", items}};
}

// Ends the run in its model, else drops the flagged record; false when no such run holds a machine.
bool clearRun(DevState& state, const std::string& workType, const Json& runId)
{
    bool cleared = false;
    forEachModelRun(state, [&](const std::string&, const char* type, const char*, Json& run, Json& work) {
        // The work type must match as well as the id, because "setup", "sample" and "production"
        // runs sit in different tables. A locked run is passed over as if it did not match, so
        // clearing it alone ends in the 409 reply.
        if (workType != type || run.value("id", Json()) != runId || serverLocked(run)) {
            return false;
        }
        // The run stays where it is in the model and gets an end time; it is not deleted.
        run["status"] = "cleared";
        run["completed_at"] = localNowText();
        // Sample runs belong to the setup too, so they take this path with the setup runs. The
        // call follows the status change so that it works on the run as already cleared.
        if (workType != "production") {
            settleSetup(work["setup"]);
        }
        cleared = true;
        return true;
    });
    if (cleared) {
        return true;
    }
    if (workType == "fault") {
        for (Json& fault : state.machineFaults) {
            if (isActiveFault(fault) && fault.value("id", Json()) == runId) {
                // Clearing a fault also reaches the setup and production work of its machine,
                // through the two calls below that take this code.
                const std::string code = fault.value("machine_code", "");
                fault["status"] = "cleared";
                fault["fault_cleared_at"] = localNowText();
                markSetupRunAwaitingResume(state, code, localNowText());
                markProductionRunAwaitingResume(state, code);
                return true;
            }
        }
    }
    // Reached when neither the models nor the faults had a match. A flagged record has no model
    // behind it here, so clearing removes it from the list, and only when its own `clearable` is
    // true.
    Json& flagged = state.flaggedRuns;
    for (auto it = flagged.begin(); it != flagged.end(); ++it) {
        if ((*it)["work_type"] == workType && (*it)["run_id"] == runId && (*it)["clearable"] == true) {
            flagged.erase(it);
            // Must return at once: erasing has invalidated the iterator the loop would advance.
            return true;
        }
    }
    return false;
}

} // namespace

// The handler keeps a reference to `state`, so the state must outlive the server's use of this
// route.
void registerOccupancyRoutes(httplib::Server& server, DevState& state)
{
    server.Post(
        "/api/machine_occupancy_manage_api.php",
        [&state](const httplib::Request& request, httplib::Response& response) {
            const Json body = requestJson(request);
            const std::string action = body.value("action", "");
            // Locked before the session lookup because `me` is a pointer that is still read for
            // the permission check.
            std::lock_guard lock(state.mutex);
            const DevEmployee* me = sessionEmployee(state, request);
            if (!me) {
                replyJson(response, Json{{"success", false}, {"message_key", "login_required"}}, 401);
                return;
            }
            // Checked after the login, so a caller without a session gets 401 and one without the
            // right gets 403.
            if (!employeeHolds(*me, "machine_occupancy_manage")) {
                replyJson(response, Json{{"success", false}, {"message_key", "occupancy_manage_no_permission"}}, 403);
                return;
            }
            if (action == "list_active") {
                replyJson(response, listActive(state, textOf(body, "lang")));
                return;
            }
            // clearRun is called only for this action. An unknown action and a run that cannot be
            // cleared both fall through to the same 409.
            if (action == "clear_run" && clearRun(state, body.value("work_type", ""), body.value("run_id", Json()))) {
                replyJson(response, Json{{"success", true}, {"message_key", "occupancy_cleared"}});
                return;
            }
            replyJson(response, Json{{"success", false}, {"message_key", "occupancy_run_not_active"}}, 409);
        });
}

} // namespace devserver
