#include "routes.h"

#include <httplib.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace devserver {

namespace {

using ReadAction = Json (*)(DevState& state, const DevEmployee& employee, const httplib::Request& request);

Json refusal(const char* key)
{
    return Json{{"success", false}, {"message_key", key}};
}

// Seconds since the epoch of a Taiwan wall-clock text "YYYY-MM-DD HH:MM[:SS]"; -1 when it is none.
long long taiwanEpochSeconds(const Json& text)
{
    if (!text.is_string()) {
        return -1;
    }
    std::tm fields{};
    int seconds = 0;
    const int read = std::sscanf(text.get<std::string>().c_str(), "%d-%d-%d %d:%d:%d", &fields.tm_year, &fields.tm_mon,
                                 &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &seconds);
    if (read < 5) {
        return -1;
    }
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    fields.tm_sec = read == 6 ? seconds : 0;
    return static_cast<long long>(timegm(&fields)) - 8 * 60 * 60;
}

// The reminder stages a run has reached, 0, 10 and 20 minutes past its expected end.
Json reachedStages(long long minutesPast)
{
    Json reached = Json::array();
    if (minutesPast >= 0) {
        reached.push_back("due");
    }
    if (minutesPast >= 10) {
        reached.push_back("delay10");
    }
    if (minutesPast >= 20) {
        reached.push_back("overdue20");
    }
    return reached;
}

// Every running, unpaused production stage of the lathe and mill orders, with how far it is past
// its expected end now.
Json overdueActive(DevState& state, const DevEmployee&, const httplib::Request&)
{
    const long long now = static_cast<long long>(std::time(nullptr));
    Json runs = Json::array();
    long long overdue = 0;
    for (const auto& [controlNo, work] : state.machineWork.items()) {
        const Json& production = work.value("production", Json::object());
        for (const Json& stage : production.value("stages", Json::array())) {
            const Json& run = stage.value("active_run", Json());
            if (!run.is_object() || run.value("status", "") != "in_progress" || run.value("timing_paused", false)) {
                continue;
            }
            const long long expectedEnd = taiwanEpochSeconds(run.value("expected_end_at", Json()));
            if (expectedEnd < 0) {
                continue;
            }
            const long long secondsPast = now - expectedEnd;
            const long long minutesPast = secondsPast < 0 ? -1 : secondsPast / 60;
            const Json reached = reachedStages(minutesPast);
            if (!reached.empty()) {
                ++overdue;
            }
            const Json job =
                state.jobs.contains(controlNo) ? state.jobs[controlNo].value("job", Json::object()) : Json::object();
            runs.push_back(Json{{"run_id", run["id"]},
                                {"machine_no", run["machine_no"]},
                                {"machine_label", run.value("machine_label", "")},
                                {"control_no", controlNo},
                                {"drawing_no", job.value("drawing_no", "")},
                                {"process_name", job.value("current_process", "")},
                                {"stage_no", stage["stage_no"]},
                                {"expected_end_at", run["expected_end_at"]},
                                {"reminder_stage", reached.empty() ? Json("") : reached.back()},
                                {"minutes_after_expected", minutesPast < 0 ? 0 : minutesPast},
                                {"reached_stages", reached}});
        }
    }
    return Json{{"success", true}, {"runs", runs}, {"incomplete_count", runs.size()}, {"overdue_count", overdue}};
}

// The production endpoint's reads by action; the production screens add theirs here.
const std::map<std::string, ReadAction>& readActions()
{
    static const std::map<std::string, ReadAction> actions{
        {"overdue_active", overdueActive},
    };
    return actions;
}

} // namespace

void registerProductionRoutes(httplib::Server& server, DevState& state)
{
    // Reads as GETs with `action`, for a signed-in user.
    server.Get("/api/production_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(state.mutex);
        const DevEmployee* employee = sessionEmployee(state, request);
        if (!employee) {
            replyJson(response, refusal("login_required"), 401);
            return;
        }
        const auto action = readActions().find(request.get_param_value("action"));
        if (action == readActions().end()) {
            replyJson(response, refusal("prod_save_failed"), 400);
            return;
        }
        replyJson(response, action->second(state, *employee, request));
    });
}

} // namespace devserver
