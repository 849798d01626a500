/*
 * Serves the history of abnormal pauses: listing, one pause in detail, correcting and deleting,
 * plus figures for today and for one machine. Pauses have no table of their own; allPauses walks
 * the runs in state.machineWork on each call and yields pointers into them, which the other
 * functions filter, turn into replies with recordOf or change in place. productionAbnormalRead and
 * productionAbnormalWrite pick the handler by action. The pointers hold only while that JSON is
 * not restructured, so they are collected anew for each request and must not be kept beyond the
 * state lock.
 */
#include "production_abnormal_routes.h"

#include "local_time.h"
#include "machine_names.h"
#include "routes.h"
#include "run_working_time.h"
#include "setup_work.h"

#include <httplib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace devserver {

namespace {

// Any one of the three permissions is enough. update and remove refuse without it, while history
// and detail only report it as can_manage.
bool mayManage(const DevEmployee& employee)
{
    return employeeHolds(employee, "module_admin") || employeeHolds(employee, "production_abnormal_manage")
        || employeeHolds(employee, "production_abnormal_admin");
}

// A pause where it lives: its run, stage and order.
struct PausePlace {
    std::string controlNo;
    Json* stage = nullptr;
    Json* run = nullptr;
    Json* pauses = nullptr;
    std::size_t index = 0;

    // Looks the pause up by index at each call, so after an erase in the same array it would name
    // a different element or none.
    Json& pause() const { return (*pauses)[index]; }
};

// Takes a stage's active run first, then its completed runs. The control number is copied but the
// rest points into state.machineWork, so adding or removing runs or pauses makes the result stale.
std::vector<PausePlace> allPauses(DevState& state)
{
    std::vector<PausePlace> places;
    const auto visitRun = [&places](const std::string& controlNo, Json& stage, Json& run) {
        // An active_run that is null and a run without abnormal_pauses are passed over. The key is
        // tested first because operator[] would insert a missing one.
        if (!run.is_object() || !run.contains("abnormal_pauses") || !run["abnormal_pauses"].is_array()) {
            return;
        }
        for (std::size_t index = 0; index < run["abnormal_pauses"].size(); ++index) {
            places.push_back({controlNo, &stage, &run, &run["abnormal_pauses"], index});
        }
    };
    for (auto& [controlNo, work] : state.machineWork.items()) {
        if (!work.contains("production") || !work["production"].is_object() || !work["production"].contains("stages")) {
            continue;
        }
        for (Json& stage : work["production"]["stages"]) {
            if (stage.contains("active_run")) {
                visitRun(controlNo, stage, stage["active_run"]);
            }
            if (stage.contains("completed_runs") && stage["completed_runs"].is_array()) {
                for (Json& run : stage["completed_runs"]) {
                    visitRun(controlNo, stage, run);
                }
            }
        }
    }
    return places;
}

// The result points into `places`, so the caller's vector must outlive it; null when no pause has
// the id.
PausePlace* findPause(std::vector<PausePlace>& places, long long abnormalId)
{
    const auto found = std::find_if(places.begin(), places.end(), [abnormalId](const PausePlace& place) {
        return place.pause().value("abnormal_id", 0LL) == abnormalId;
    });
    return found == places.end() ? nullptr : &*found;
}

// The pause's effective time: as stored once ended, up to now while open.
// An open pause counts up to `now`, one instant for a whole reply so that its figures agree.
long long effectiveSeconds(const Json& pause, const std::string& now)
{
    if (!pauseIsOpen(pause)) {
        // An ended pause without a stored effective time falls back on its wall time, then on 0.
        return pause.value("effective_pause_seconds", pause.value("wall_pause_seconds", 0LL));
    }
    const long long since = localSecondsOf(pause.value("paused_at", Json()));
    // A start time that reads as negative gives 0, and so does a start later than `now`.
    return since < 0 ? 0 : std::max(0LL, localSecondsOf(Json(now)) - since);
}

// Builds the record that the history, the detail, a correction's reply and the machine list share.
// An order missing from state.jobs leaves the drawing and process blank instead of dropping the
// pause.
Json recordOf(const DevState& state, const PausePlace& place, bool withAudits, const std::string& language,
              const std::string& now)
{
    const Json& pause = place.pause();
    const Json& run = *place.run;
    const auto order = state.jobs.find(place.controlNo);
    const Json job = order != state.jobs.end() ? order->value("job", Json::object()) : Json::object();
    // For an open pause this figure also replaces the wall time, since the stored seconds are not
    // final yet: a seeded open pause holds 0 there.
    const long long effective = effectiveSeconds(pause, now);
    const bool open = pauseIsOpen(pause);
    // A pause its order's close ended reads so, not as resumed.
    const bool closed = pause.value("status", "") == "force_closed";
    Json record{{"id", pause.value("abnormal_id", Json())},
                {"abnormal_id", pause.value("abnormal_id", Json())},
                {"is_open", open},
                {"status",
                 open         ? "paused"
                     : closed ? "force_closed"
                              : "resumed"},
                {"reason_code", pause.value("reason_code", Json())},
                {"control_no", place.controlNo},
                {"drawing_no", job.value("drawing_no", "")},
                {"machine_code", run.value("machine_no", "")},
                {"machine_name", runMachineNameIn(state, run, language)},
                {"process_name", job.value("current_process", "")},
                {"stage_no", place.stage->value("stage_no", 0LL)},
                {"run_id", run.value("id", 0LL)},
                {"paused_at", pause.value("paused_at", Json())},
                {"resumed_at", pause.value("resumed_at", Json())},
                {"started_by_name", pause.value("started_by_name", "")},
                {"resumed_by_name", pause.value("resumed_by_name", "")},
                {"wall_pause_seconds", open ? effective : pause.value("wall_pause_seconds", 0LL)},
                {"effective_pause_seconds", effective},
                {"note", pause.value("note", "")},
                {"resume_note", pause.value("resume_note", "")}};
    // Only detail and update ask for the audits; the lists go without them.
    if (withAudits) {
        record["audits"] = pause.value("audits", Json::array());
    }
    return record;
}

// The first ten characters of the timestamp, taken as its date; a null or other non-string value
// gives an empty day.
std::string dayOf(const Json& at)
{
    return at.is_string() ? at.get<std::string>().substr(0, 10) : std::string();
}

// Compares the timestamps as text, which is time order for fixed-width times that put the year
// first. Equal times keep the order in which allPauses met them.
void sortNewestFirst(std::vector<Json>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const Json& left, const Json& right) {
        return left.value("paused_at", "") > right.value("paused_at", "");
    });
}

// Newest first, filtered by status, control number and the days of `paused_at`.
Json history(DevState& state, const DevEmployee& employee, const httplib::Request& request)
{
    const std::string status = request.get_param_value("status");
    const std::string search = request.get_param_value("q");
    const std::string from = request.get_param_value("date_from");
    const std::string to = request.get_param_value("date_to");
    long long limit = 200;
    try {
        // A missing or unreadable limit makes stoll throw and leaves 200; 0 becomes 1 and 900
        // becomes 500.
        limit = std::clamp(std::stoll(request.get_param_value("limit")), 1LL, 500LL);
    } catch (const std::exception&) {
        limit = 200;
    }
    const std::string now = localNowText();
    std::vector<PausePlace> places = allPauses(state);
    std::vector<Json> records;
    for (const PausePlace& place : places) {
        Json record = recordOf(state, place, false, employee.language, now);
        const std::string day = dayOf(record["paused_at"]);
        const bool open = record.value("is_open", false);
        // "closed" takes in force-closed pauses as well as resumed ones. Any other text, an empty
        // one included, filters nothing.
        if ((status == "open" && !open) || (status == "closed" && open)) {
            continue;
        }
        // A case-sensitive match on any part of the control number.
        if (!search.empty() && place.controlNo.find(search) == std::string::npos) {
            continue;
        }
        // Both bounds include their own day. They are compared as text, so they must be written
        // like the stored date.
        if ((!from.empty() && day < from) || (!to.empty() && day > to)) {
            continue;
        }
        records.push_back(std::move(record));
    }
    // Sorted before the cut, so that the limit drops the oldest.
    sortNewestFirst(records);
    if (static_cast<long long>(records.size()) > limit) {
        records.resize(static_cast<std::size_t>(limit));
    }
    // Counted over the whole state, untouched by the filters and the limit, and at the same `now`
    // as the records.
    const AbnormalToday today = abnormalPausesToday(state, now);
    return Json{{"success", true},
                {"items", records},
                {"today_abnormal_count", today.count},
                {"today_abnormal_seconds", today.seconds},
                {"can_manage", mayManage(employee)}};
}

Json detail(DevState& state, const DevEmployee& employee, long long abnormalId)
{
    std::vector<PausePlace> places = allPauses(state);
    const PausePlace* place = findPause(places, abnormalId);
    if (!place) {
        return refusal("abnormal_history_load_failed");
    }
    return Json{{"success", true},
                {"item", recordOf(state, *place, true, employee.language, localNowText())},
                {"can_manage", mayManage(employee)}};
}

// Corrects an ended pause's reason, note and resume note and keeps why, by whom and when.
Json update(DevState& state, const DevEmployee& employee, const Json& body)
{
    if (!mayManage(employee)) {
        return refusal("abnormal_history_read_only");
    }
    std::vector<PausePlace> places = allPauses(state);
    const PausePlace* place = findPause(places, bodyInteger(body, "abnormal_id").value_or(0));
    if (!place) {
        return refusal("abnormal_history_load_failed");
    }
    Json& pause = place->pause();
    // Open, or ended by its order's close rather than resumed: nothing to correct as resumed.
    if (pauseIsOpen(pause) || pause.value("status", "") == "force_closed") {
        return refusal("abnormal_history_read_only");
    }
    // This is the reason for the correction itself, which goes into the audit; reason_code below
    // is the pause's own.
    const std::string reason = trimmed(body.value("reason", ""));
    if (reason.empty()) {
        return refusal("abnormal_history_manage_reason_required");
    }
    const std::string code = trimmed(body.value("reason_code", ""));
    const std::string note = trimmed(body.value("note", ""));
    // "other" says nothing by itself, so it needs a note; an empty code gets the same answer.
    if (code.empty() || (code == "other" && note.empty())) {
        return refusal("prod_abnormal_other_note_required");
    }
    // Built before the assignments below, as `before` must hold the old values.
    Json audit{{"reason", reason},
               {"changed_by_name", employee.name},
               {"created_at", localNowText()},
               {"before",
                {{"reason_code", pause.value("reason_code", Json())},
                 {"note", pause.value("note", "")},
                 {"resume_note", pause.value("resume_note", "")}}}};
    pause["reason_code"] = code;
    pause["reason_label_key"] = "prod_abnormal_reason_" + code;
    // The note and the resume note are replaced even when the body leaves them out, which empties
    // them. The times and names of the pause stay as they were.
    pause["note"] = note;
    pause["resume_note"] = trimmed(body.value("resume_note", ""));
    pause["audits"].push_back(std::move(audit));
    return Json{{"success", true}, {"item", recordOf(state, *place, true, employee.language, localNowText())}};
}

// Deletes an ended pause, including one that its order's close ended, which update would refuse to
// correct.
Json remove(DevState& state, const DevEmployee& employee, const Json& body)
{
    if (!mayManage(employee)) {
        return refusal("abnormal_history_read_only");
    }
    std::vector<PausePlace> places = allPauses(state);
    const PausePlace* place = findPause(places, bodyInteger(body, "abnormal_id").value_or(0));
    if (!place) {
        return refusal("abnormal_history_delete_failed");
    }
    if (pauseIsOpen(place->pause())) {
        return refusal("prod_abnormal_cannot_delete_open");
    }
    // Later pauses of the run move down one index, so `places` must not be used after this.
    place->pauses->erase(place->index);
    return Json{{"success", true}, {"message_key", "abnormal_history_delete_success"}};
}

} // namespace

std::optional<Json> productionAbnormalRead(DevState& state, const DevEmployee& employee,
                                           const httplib::Request& request)
{
    const std::string action = request.get_param_value("action");
    if (action == "abnormal_history") {
        return history(state, employee, request);
    }
    if (action == "abnormal_detail") {
        long long abnormalId = 0;
        try {
            // An id that does not parse is looked up as 0.
            abnormalId = std::stoll(request.get_param_value("abnormal_id"));
        } catch (const std::exception&) {
            abnormalId = 0;
        }
        return detail(state, employee, abnormalId);
    }
    return std::nullopt;
}

std::optional<Json> productionAbnormalWrite(DevState& state, const DevEmployee& employee, const Json& body)
{
    const std::string action = body.value("action", "");
    if (action == "update_abnormal") {
        return update(state, employee, body);
    }
    if (action == "delete_abnormal") {
        return remove(state, employee, body);
    }
    return std::nullopt;
}

// Adds up what each pause contributes to the day of `now`, which starts at local midnight. A pause
// whose start cannot be read or lies after `now` is left out.
AbnormalToday abnormalPausesToday(DevState& state, const std::string& now)
{
    const long long at = localSecondsOf(Json(now));
    std::tm day = localCalendarAt(at);
    // Clearing the clock fields and converting back gives that day's midnight in the same seconds
    // as the pause times.
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    const long long midnight = localSecondsOfCalendar(day);
    AbnormalToday figures;
    for (const PausePlace& place : allPauses(state)) {
        const Json& pause = place.pause();
        const long long from = localSecondsOf(pause.value("paused_at", Json()));
        const long long effective = effectiveSeconds(pause, now);
        if (from < 0 || from > at) {
            continue;
        }
        // Begun today, so its whole effective time belongs to the day.
        if (from >= midnight) {
            ++figures.count;
            figures.seconds += effective;
            continue;
        }
        // Begun before midnight: counted while it stood today, with its share since midnight.
        const bool open = pauseIsOpen(pause);
        const long long resumed = localSecondsOf(pause.value("resumed_at", Json()));
        // The end is `now` while the pause is open, else its resume time, or the start plus the
        // effective time when no resume time can be read.
        const long long until = open ? at : resumed >= 0 ? resumed : from + effective;
        if (open || until > midnight) {
            ++figures.count;
            // A pause from 23:30 to 00:20 adds 1200 seconds. If its effective time is only 900
            // seconds it adds 900, as the share may not exceed the whole. One that ended exactly
            // at midnight is not counted at all.
            figures.seconds += std::clamp(std::min(until, at) - midnight, 0LL, effective);
        }
    }
    return figures;
}

// Gathers the matches of all orders before sorting and cutting, since allPauses goes by order and
// not by time. No match gives an empty array.
Json recentAbnormalsOnMachine(DevState& state, const std::string& machineCode, std::size_t limit,
                              const std::string& language)
{
    const std::string now = localNowText();
    std::vector<Json> records;
    for (const PausePlace& place : allPauses(state)) {
        // Matched as the board matches machines: trimmed, in upper case.
        if (machineKey(place.run->value("machine_no", "")) == machineKey(machineCode)) {
            records.push_back(recordOf(state, place, false, language, now));
        }
    }
    sortNewestFirst(records);
    if (records.size() > limit) {
        records.resize(limit);
    }
    return Json(records);
}

} // namespace devserver
