/*
 * Serves machine fault records: one POST endpoint dispatches on an action name, and a GET endpoint
 * returns stored photos. A POST holds the state's mutex from the session lookup to the reply, so
 * the helpers work on pointers into the fault list without locking. Starting and clearing a fault
 * also update the machine's setup and production runs. Photo details live in the fault record
 * while the bytes live in state.faultPhotos under the same id, so uploads and deletions change
 * both. Fault replies name machines in the employee's language on copies, leaving the stored
 * records as they were.
 */
#include "local_time.h"
#include "machine_names.h"
#include "production_run_work.h"
#include "routes.h"
#include "setup_work.h"

#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <string>

namespace devserver {

namespace {

constexpr int kPhotosPerType = 3;

// Reads an id sent as a number or as text, so 12 and "12" both give 12. A missing key, another
// type or text that std::stoll rejects gives 0.
long long idOf(const Json& body, const char* key)
{
    const Json& value = body.contains(key) ? body[key] : Json();
    if (value.is_number_integer()) {
        return value.get<long long>();
    }
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// The pointer refers into the list, so the caller must hold the mutex and not use it after adding
// or erasing a record.
Json* findFault(DevState& state, long long id)
{
    for (Json& fault : state.machineFaults) {
        if (fault["id"].get<long long>() == id) {
            return &fault;
        }
    }
    return nullptr;
}

// Returns the first active record; the start action refuses a machine that has one, which keeps it
// from making a second.
Json* activeFaultOf(DevState& state, const std::string& code)
{
    for (Json& fault : state.machineFaults) {
        if (fault["machine_code"] == code && fault["status"] == "active") {
            return &fault;
        }
    }
    return nullptr;
}

Json machineFaultState(const std::string& code, const Json* fault)
{
    return Json{{"machine_code", code},
                {"active", fault != nullptr},
                {"status", fault ? "active" : "normal"},
                {"fault_started_at", fault ? (*fault)["fault_started_at"] : Json()}};
}

// The fault's machine named in the caller's language, as the machine list names it.
std::string faultMachineName(const DevState& state, const Json& fault, const std::string& language)
{
    // The name stored in the record serves only when no other name is found for the code.
    return recordMachineNameIn(state, fault.value("machine_code", ""), fault.value("machine_name", ""), language);
}

// Takes the record by value, so the translated name never reaches the stored fault.
Json namedFault(const DevState& state, Json fault, const std::string& language)
{
    fault["machine_name"] = faultMachineName(state, fault, language);
    return fault;
}

void replyFault(const DevState& state, httplib::Response& response, const Json& fault, const std::string& language)
{
    Json shown = namedFault(state, fault, language);
    shown["card_status"] = fault["status"];
    replyJson(response, Json{{"ok", true}, {"fault", shown}});
}

// The admin role passes without the key being listed; others need it among their permissions.
bool can(const DevEmployee& employee, const char* key)
{
    return employee.role == "admin"
        || std::find(employee.permissions.begin(), employee.permissions.end(), key) != employee.permissions.end();
}

// The period's bounds in seconds, from its start to its end.
std::pair<long long, long long> periodOf(const Json& body, long long now)
{
    const std::string period = body.value("period", "month");
    const std::tm today = localCalendarAt(now);
    // Zeroed fields mean midnight in January, so the year case needs only the year and day 1.
    std::tm start{};
    start.tm_year = today.tm_year;
    start.tm_mday = 1;
    if (period == "custom") {
        const long long from = localSecondsOf(body.value("date_from", ""));
        const long long to = localSecondsOf(body.value("date_to", ""));
        // The end date is inclusive: adding a day to its midnight makes a date_from and date_to of
        // 2026-11-05 span 24 hours. An unreadable date stays -1 for the caller to refuse.
        return {from, to < 0 ? -1 : to + 24 * 3600};
    }
    std::tm end = start;
    if (period == "year") {
        end.tm_year += 1;
    } else {
        start.tm_mon = today.tm_mon;
        // In December this is month 12, which localSecondsOfCalendar carries into January of the
        // next year.
        end.tm_mon = today.tm_mon + 1;
    }
    return {localSecondsOfCalendar(start), localSecondsOfCalendar(end)};
}

// Adds up fault time inside a period, per fault and per machine. Durations are clipped to the
// period before they are summed, so the machine rows match the listed items. Time of open faults
// counts there but not in cleared_seconds.
void timeSummary(DevState& state, const Json& body, const std::string& language, httplib::Response& response)
{
    // One reading serves both the period and the open faults, so that they agree on the current
    // time.
    const long long now = nowSeconds();
    const auto [from, to] = periodOf(body, now);
    // Covers unreadable custom dates as well as an end that is not after the start.
    if (from < 0 || to < 0 || to <= from) {
        refuseNotOk(response, "machine_fault_invalid_period");
        return;
    }
    const std::string code = body.value("machine_code", "");
    Json items = Json::array();
    Json byMachine = Json::array();
    long long clearedSeconds = 0;
    std::set<std::string> activeMachines;
    for (const Json& fault : state.machineFaults) {
        if (!code.empty() && fault["machine_code"] != code) {
            continue;
        }
        const long long started = localSecondsOf(fault["fault_started_at"]);
        const bool open = fault["status"] == "active";
        // A fault still active is counted up to now. A cleared one whose end cannot be read gives
        // -1 and is skipped below.
        const long long ended = open ? now : localSecondsOf(fault["fault_cleared_at"]);
        if (started < 0 || ended < started || started >= to || ended < from) {
            continue;
        }
        // For November, a fault from 31 October 23:00 to 1 November 02:00 counts 7200 seconds, not
        // 10800.
        const long long seconds = std::min(ended, to) - std::max(started, from);
        items.push_back(Json{{"id", fault["id"]},
                             {"machine_code", fault["machine_code"]},
                             {"machine_name", faultMachineName(state, fault, language)},
                             {"status", fault["status"]},
                             {"fault_started_at", fault["fault_started_at"]},
                             {"fault_cleared_at", fault["fault_cleared_at"]},
                             {"duration_seconds", seconds},
                             {"still_open", open}});
        if (open) {
            activeMachines.insert(fault["machine_code"].get<std::string>());
        } else {
            clearedSeconds += seconds;
        }
        auto row = std::find_if(byMachine.begin(), byMachine.end(),
                                [&fault](const Json& entry) { return entry["machine_code"] == fault["machine_code"]; });
        // The machine's first fault creates its row at zero, and the additions below then treat it
        // like the others. Appending can invalidate iterators, so row is taken again from the end.
        if (row == byMachine.end()) {
            byMachine.push_back(Json{{"machine_code", fault["machine_code"]},
                                     {"machine_name", faultMachineName(state, fault, language)},
                                     {"fault_count", 0},
                                     {"duration_seconds", 0}});
            row = byMachine.end() - 1;
        }
        (*row)["fault_count"] = (*row)["fault_count"].get<long long>() + 1;
        (*row)["duration_seconds"] = (*row)["duration_seconds"].get<long long>() + seconds;
    }
    replyJson(response,
              Json{{"ok", true},
                   {"period", body.value("period", "month")},
                   {"summary",
                    {{"fault_count", items.size()},
                     {"cleared_seconds", clearedSeconds},
                     {"active_machine_count", activeMachines.size()}}},
                   {"items", items},
                   {"by_machine", byMachine}});
}

void handleFaultPost(DevState& state, const httplib::Request& request, httplib::Response& response)
{
    // Held for the whole request; std::mutex is not recursive, so nothing called from here may
    // lock it again.
    const std::lock_guard<std::mutex> lock(state.mutex);
    const DevEmployee* employee = sessionEmployee(state, request);
    if (!employee) {
        refuseNotOk(response, "login_required", 401);
        return;
    }
    const bool multipart = request.is_multipart_form_data();
    // A form upload carries its action as a part and leaves the body empty, so the JSON lookups
    // below fall to their defaults.
    const Json body = multipart ? Json::object() : requestJson(request);
    const std::string action = multipart ? request.get_file_value("action").content : body.value("action", "");
    const bool manage = can(*employee, "machine_fault_manage");

    if (action == "status") {
        const std::string code = body.value("machine_code", "");
        replyJson(response, Json{{"ok", true}, {"machine_fault", machineFaultState(code, activeFaultOf(state, code))}});
    } else if (action == "start") {
        const std::string code = body.value("machine_code", "");
        // Permission is tested before the machine's state, so a caller without it gets 403 whether
        // or not a fault is active.
        if (!can(*employee, "machine_fault_report")) {
            refuseNotOk(response, "machine_fault_no_permission", 403);
        } else if (activeFaultOf(state, code)) {
            refuseNotOk(response, "machine_fault_active");
        } else {
            // The fields are all set from the start, since other code reads them through const
            // references, where a missing key is undefined behaviour.
            Json fault{{"id", state.nextFaultId++},
                       {"machine_code", code},
                       {"machine_name", ""},
                       {"status", "active"},
                       {"maintenance_status", "pending"},
                       {"fault_started_at", localNowText()},
                       {"fault_cleared_at", nullptr},
                       {"related_work_type", body.value("work_type", "idle")},
                       {"related_control_no", body.value("control_no", "")},
                       {"related_process_name", body.value("process_name", "")},
                       {"related_stage_no", idOf(body, "stage_no")},
                       {"fault_started_by_name", employee->name},
                       {"fault_cleared_by_name", ""},
                       {"fault_reason", ""},
                       {"replaced_parts", ""},
                       {"repair_method", ""},
                       {"repair_date", nullptr},
                       {"maintenance_completed_at", nullptr},
                       {"photos", Json::array()}};
            // The list takes a copy; the local fault remains usable for the run updates and the
            // reply.
            state.machineFaults.push_back(fault);
            // The setup run gets the fault's own start time instead of a second clock reading.
            pauseSetupRunForFault(state, code, fault["fault_started_at"].get<std::string>());
            pauseProductionRunForFault(state, code);
            replyJson(response, Json{{"ok", true}, {"machine_fault", machineFaultState(code, &fault)}});
        }
    } else if (action == "clear") {
        const std::string code = body.value("machine_code", "");
        Json* fault = activeFaultOf(state, code);
        if (!can(*employee, "machine_fault_clear")) {
            refuseNotOk(response, "machine_fault_no_permission", 403);
        } else {
            // With no active fault nothing is changed and the reply still shows a normal machine,
            // so a repeated clear succeeds.
            if (fault) {
                (*fault)["status"] = "cleared";
                (*fault)["fault_cleared_at"] = localNowText();
                (*fault)["fault_cleared_by_name"] = employee->name;
                markSetupRunAwaitingResume(state, code, localNowText());
                markProductionRunAwaitingResume(state, code);
            }
            replyJson(response, Json{{"ok", true}, {"machine_fault", machineFaultState(code, nullptr)}});
        }
    } else if (action == "list") {
        const std::string status = body.value("status", "");
        const std::string code = body.value("machine_code", "");
        Json items = Json::array();
        // Goes backwards, so the record appended last comes first.
        for (auto fault = state.machineFaults.rbegin(); fault != state.machineFaults.rend(); ++fault) {
            if ((status.empty() || (*fault)["status"] == status)
                && (code.empty() || (*fault)["machine_code"] == code)) {
                items.push_back(namedFault(state, *fault, employee->language));
            }
        }
        replyJson(response, Json{{"ok", true}, {"items", items}});
    } else if (action == "time_summary") {
        timeSummary(state, body, employee->language, response);
    } else if (action == "upload_photo") {
        Json* fault = findFault(state, std::atoll(request.get_file_value("fault_id").content.c_str()));
        const std::string type = request.get_file_value("photo_type").content;
        const httplib::MultipartFormData file = request.get_file_value("photo");
        if (!manage) {
            refuseNotOk(response, "machine_fault_no_permission", 403);
        } else if (!fault) {
            refuseNotOk(response, "machine_fault_not_found", 404);
        } else if ((type != "error" && type != "repair") || file.content.empty()) {
            refuseNotOk(response, "machine_fault_photo_invalid");
        } else if (std::count_if((*fault)["photos"].begin(), (*fault)["photos"].end(),
                                 [&type](const Json& photo) { return photo["photo_type"] == type; })
                   >= kPhotosPerType) {
            // The limit counts each type apart, so a fault can hold three error and three repair
            // photos.
            refuseNotOk(response, "machine_fault_photo_limit");
        } else {
            // One id links the bytes kept here with the details added to the fault.
            const long long id = state.nextFaultPhotoId++;
            state.faultPhotos[id] = {file.content_type, file.content};
            const std::string original =
                request.has_file("original_name") ? request.get_file_value("original_name").content : file.filename;
            (*fault)["photos"].push_back(Json{{"id", id},
                                              {"fault_id", (*fault)["id"]},
                                              {"photo_type", type},
                                              {"original_name", original},
                                              {"uploaded_at", localNowText()},
                                              {"uploaded_by_name", employee->name}});
            replyFault(state, response, *fault, employee->language);
        }
    } else if (action == "delete_photo") {
        const long long photoId = idOf(body, "photo_id");
        // The request names only the photo, so its fault is found by searching the records.
        Json* owner = nullptr;
        for (Json& fault : state.machineFaults) {
            for (const Json& photo : fault["photos"]) {
                if (photo["id"].get<long long>() == photoId) {
                    owner = &fault;
                }
            }
        }
        if (!manage) {
            refuseNotOk(response, "machine_fault_no_permission", 403);
        } else if (!owner) {
            refuseNotOk(response, "machine_fault_not_found", 404);
        } else {
            // Erasing inside the photos array does not move the fault, so owner stays valid for
            // the reply.
            Json& photos = (*owner)["photos"];
            photos.erase(
                std::remove_if(photos.begin(), photos.end(),
                               [photoId](const Json& photo) { return photo["id"].get<long long>() == photoId; }),
                photos.end());
            // The bytes go too, or they would stay in the store with no record naming them.
            state.faultPhotos.erase(photoId);
            replyFault(state, response, *owner, employee->language);
        }
    } else {
        Json* fault = findFault(state, idOf(body, "fault_id"));
        // Of the actions handled in this branch, only detail is open to an employee without the
        // manage permission.
        const bool writes =
            action == "update_maintenance" || action == "complete_maintenance" || action == "delete_record";
        if (action != "detail" && !writes) {
            refuseNotOk(response, "machine_fault_save_failed", 400);
        } else if (writes && !manage) {
            refuseNotOk(response, "machine_fault_no_permission", 403);
        } else if (!fault) {
            refuseNotOk(response, "machine_fault_not_found", 404);
        } else if (action == "delete_record") {
            // The photo bytes must go first, while the record still lists their ids.
            for (const Json& photo : (*fault)["photos"]) {
                state.faultPhotos.erase(photo["id"].get<long long>());
            }
            // Copied out because remove_if moves records about, after which fault may refer to
            // another one.
            const long long id = (*fault)["id"].get<long long>();
            state.machineFaults.erase(
                std::remove_if(state.machineFaults.begin(), state.machineFaults.end(),
                               [id](const Json& entry) { return entry["id"].get<long long>() == id; }),
                state.machineFaults.end());
            replyJson(response, Json{{"ok", true}});
        } else {
            if (action == "update_maintenance") {
                // A field the request leaves out is emptied, not kept, so a caller must send all
                // three.
                for (const char* key : {"fault_reason", "replaced_parts", "repair_method"}) {
                    (*fault)[key] = body.value(key, "");
                }
            }
            // The first update or completion sets the repair date to today, cut to its ten date
            // characters; later ones keep it.
            if (action != "detail" && (*fault)["repair_date"].is_null()) {
                (*fault)["repair_date"] = localNowText().substr(0, 10);
            }
            // Completion leaves the fault's own status and the three texts alone.
            if (action == "complete_maintenance") {
                (*fault)["maintenance_status"] = "completed";
                (*fault)["maintenance_completed_at"] = localNowText();
            }
            replyFault(state, response, *fault, employee->language);
        }
    }
}

} // namespace

// The handlers keep a reference to state, so it must outlive the server.
void registerMachineFaultRoutes(httplib::Server& server, DevState& state)
{
    server.Post("/api/machine_fault_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        handleFaultPost(state, request, response);
    });
    server.Get("/api/machine_fault_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        replyStoredPhoto(state, &DevState::faultPhotos, "machine_fault_not_found", request, response);
    });
}

} // namespace devserver
