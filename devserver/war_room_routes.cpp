#include "routes.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

namespace {

using Clock = std::chrono::system_clock;

// How long each state of the machine that changes by itself lasts.
constexpr long long kPhaseSeconds = 120;

// A seeded machine: its board entry, the seconds it had been in its state when the stand-in
// started (or a fixed value that does not grow), and its detail.
struct WarRoomSeedMachine {
    Json entry;
    bool grows = true;
    Json detail = Json::object(); // stage_no, start_at, recent_abnormals, recent_faults
};

Json occupancy(const char* controlNo, const char* drawingNo, const char* process, const char* operatorName)
{
    return Json{{"control_no", controlNo},
                {"drawing_no", drawingNo},
                {"process_name", process},
                {"operator_name", operatorName}};
}

Json machine(const std::string& code, const Json& name, const Json& kind, const Json& sortOrder, const Json& status,
             long long elapsed, Json work = Json())
{
    Json entry = Json::object();
    if (!code.empty()) {
        entry["machine_code"] = code;
    }
    if (!name.is_null()) {
        entry["machine_name"] = name;
    }
    if (!kind.is_null()) {
        entry["kind"] = kind;
    }
    if (!sortOrder.is_null()) {
        entry["sort_order"] = sortOrder;
    }
    if (!status.is_null()) {
        entry["status_group"] = status;
    }
    entry["elapsed_seconds"] = elapsed;
    if (!work.is_null()) {
        entry["occupancy"] = std::move(work);
    }
    return entry;
}

Json abnormal(const char* reason, Json isOpen, const char* pausedAt, long long seconds)
{
    return Json{{"reason_code", reason},
                {"is_open", std::move(isOpen)},
                {"paused_at", pausedAt},
                {"effective_pause_seconds", seconds}};
}

// Every state group, the three departments, tied and missing sort orders, a machine without a
// kind and one without a code.
std::vector<WarRoomSeedMachine> seedMachines()
{
    const Json none;
    std::vector<WarRoomSeedMachine> machines;
    const auto add = [&machines](Json entry, Json detail = Json::object(), bool grows = true) {
        machines.push_back({std::move(entry), grows, std::move(detail)});
    };

    Json lathe01 = occupancy("C240101", "D-1001", "車削", "Budi Santoso");
    add(machine("LATHE_01", "車床 01", "lathe", 10, "production", 5400, lathe01),
        Json{
            {"stage_no", 2},
            {"start_at", "2026-12-14 07:40:00"},
            {"recent_abnormals",
             {abnormal("tool_wear", false, "2026-12-14 09:12:00", 90),
              abnormal("", false, "2026-12-13 15:00:00", 3600)}},
            {"recent_faults",
             {Json{
                 {"status", "已完成"}, {"fault_started_at", "2026-12-10 10:05:00"}, {"replaced_parts", "主軸軸承"}}}}});
    add(machine("LATHE_02", "車床 02", "lathe", 10, "setup", 1500,
                occupancy("C240102", "D-1002", "車削", "Nguyễn Văn An")),
        Json{{"stage_no", 1}, {"start_at", "2026-12-14 08:10:00"}});
    Json lathe03 = occupancy("", "D-1003", "車削", "Budi Santoso");
    lathe03["abnormal_reason_label_key"] = "prod_abnormal_reason_tool_break";
    add(machine("LATHE_03", "車床 03", "lathe", 30, "abnormal", 840, lathe03),
        Json{{"stage_no", "0"},
             {"start_at", "2026-12-14 06:55:00"},
             {"recent_abnormals",
              {abnormal("tool_break", true, "2026-12-14 09:30:00", 840),
               abnormal("fixture_problem", "true", "2026-12-12 11:00:00", -30)}}});
    Json lathe05 = occupancy("C240105", "D-1005", "車削", "陳志明");
    lathe05["fault"] = Json{{"maintenance_status", "維修中"}};
    add(machine("LATHE_05", "車床 05", "lathe", 40, "fault", 7260, lathe05),
        Json{{"stage_no", 0},
             {"recent_faults",
              {Json{{"status", "維修中"}, {"fault_started_at", "2026-12-14 07:20:00"}, {"replaced_parts", ""}},
               Json{{"fault_started_at", "2026-11-30 16:45:00"}, {"replaced_parts", "冷卻泵"}}}}});
    add(machine("LATHE_06", "車床 06", "lathe", 50, "awaiting_resume", 300,
                occupancy("C240106", "D-1006", "車削", "Budi Santoso")));
    add(machine("LATHE_07", "車床 07", "lathe", 60, "disabled", 0));
    add(machine("LATHE_5_2_1", none, "lathe", 70, "idle", 3660));
    add(machine("LATHE_5_2_2", "車床 5-2-2", "lathe", none, "calibrating", 59));

    Json mill01 = occupancy("C240201", "D-2001", "銑削", "Nguyễn Văn An");
    mill01["fault"] = Json{{"maintenance_status", nullptr}};
    add(machine("MILL_01", "銑床 01", "mill", 10, none, 120, mill01));
    add(machine("MILL_02", "銑床 02", "mill", 20, "production", 9000,
                occupancy("C240202", "D-2002", "銑削", "Budi Santoso")));
    Json mill03 = occupancy("C240203", "D-2003", "銑削", "陳志明");
    mill03["abnormal_reason_label_key"] = "prod_abnormal_reason_dimension_problem";
    add(machine("MILL_03", "銑床 03", "mill", 30, "abnormal", 1860, mill03));
    Json mill05 = occupancy("C240205", "D-2005", "銑削", "Budi Santoso");
    mill05["fault"] = Json{{"maintenance_status", "待料"}};
    add(machine("MILL_05", "銑床 05", "mill", 40, "fault", 600, mill05));
    add(machine("MILL_06", "銑床 06", "mill", 50, "setup", 2400, occupancy("C240206", "D-2006", "銑削", "陳志明")));
    add(machine("MILL_07", "銑床 07", "mill", 60, "production", 0, occupancy("C240207", "D-2007", "銑削", "")),
        Json::object(), false);
    add(machine("MILL_08", "銑床 08", "mill", 70, "idle", -45), Json::object(), false);
    add(machine("MILL_09", "銑床 09", "mill", 80, "production", 0, occupancy("C240209", "D-2009", "銑削", "Budi")));
    for (const char* code : {"MILL_10", "MILL_11", "MILL_12", "MILL_13", "MILL_5_2_3", "MILL_5_2_5"}) {
        add(machine(code, none, "mill", 90, "idle", 600));
    }
    add(machine("DRILL_01", "鑽床 01", "drill", 85, "production", 420,
                occupancy("C240301", "D-3001", "鑽孔", "Nguyễn Văn An")));
    add(machine("GRINDER_01", "研磨機 01", "grinder", 10, "idle", 1200));
    add(machine("WASH_01", "清洗機", none, 20, "idle", 60));
    add(machine("", "檢測台", "inspection", 30, "idle", 0), Json::object(), false);
    return machines;
}

std::string taiwanTimeText(Clock::time_point now)
{
    const std::time_t shifted = Clock::to_time_t(now) + 8 * 3600;
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// The seeded machines as they stand `running` seconds after the stand-in started: times grow,
// and MILL_09 goes from production to an abnormal pause to waiting and back every two minutes.
std::vector<WarRoomSeedMachine> machinesAt(const std::vector<WarRoomSeedMachine>& seeds, long long running)
{
    std::vector<WarRoomSeedMachine> machines = seeds;
    for (WarRoomSeedMachine& seed : machines) {
        Json& entry = seed.entry;
        if (seed.grows) {
            entry["elapsed_seconds"] = entry["elapsed_seconds"].get<long long>() + running;
        }
        if (entry.value("machine_code", "") != "MILL_09") {
            continue;
        }
        static const char* const phases[] = {"production", "abnormal", "awaiting_resume"};
        entry["status_group"] = phases[running / kPhaseSeconds % 3];
        entry["elapsed_seconds"] = running % kPhaseSeconds;
        entry["occupancy"]["abnormal_reason_label_key"] =
            entry["status_group"] == "abnormal" ? "prod_abnormal_reason_tool_offset" : "";
    }
    return machines;
}

Json dashboardOf(const std::vector<WarRoomSeedMachine>& machines, Clock::time_point now, long long running)
{
    Json summary{{"production", 0}, {"setup", 0}, {"abnormal", 0}, {"fault", 0}, {"awaiting_resume", 0}, {"idle", 0}};
    Json list = Json::array();
    for (const WarRoomSeedMachine& seed : machines) {
        const std::string group = seed.entry.value("status_group", "");
        if (group != "disabled") {
            Json& count = summary[summary.contains(group) ? group : std::string("idle")];
            count = count.get<long long>() + 1;
        }
        list.push_back(seed.entry);
    }
    return Json{{"success", true},
                {"summary", std::move(summary)},
                {"machines", std::move(list)},
                {"server_time", taiwanTimeText(now)},
                {"today_abnormal_count", 3},
                {"today_abnormal_seconds", 2700 + running}};
}

Json detailOf(const WarRoomSeedMachine& seed)
{
    Json item = Json::object();
    for (const char* key : {"machine_name", "status_group", "elapsed_seconds", "occupancy"}) {
        if (seed.entry.contains(key)) {
            item[key] = seed.entry[key];
        }
    }
    if (!item.contains("occupancy")) {
        item["occupancy"] = Json::object();
    }
    for (const char* key : {"stage_no", "start_at"}) {
        if (seed.detail.contains(key)) {
            item["occupancy"][key] = seed.detail[key];
        }
    }
    item["recent_abnormals"] = seed.detail.value("recent_abnormals", Json::array());
    item["recent_faults"] = seed.detail.value("recent_faults", Json::array());
    return item;
}

} // namespace

void registerWarRoomRoutes(httplib::Server& server, DevState& state)
{
    // The card labels the client has no built-in text for.
    for (const auto& [key, text] : {std::pair{"prod_job_no", "製令編號"}, std::pair{"prod_started_by", "開工人員"},
                                    std::pair{"prod_start_at", "開始時間"}}) {
        if (!state.texts["zh-TW"].contains(key)) {
            state.texts["zh-TW"][key] = text;
        }
    }
    const Clock::time_point started = Clock::now();
    server.Get("/api/war_room_api.php",
               [&state, started, seeds = seedMachines()](const httplib::Request& request, httplib::Response& response) {
                   {
                       std::lock_guard<std::mutex> lock(state.mutex);
                       const DevEmployee* employee = sessionEmployee(state, request);
                       if (!employee) {
                           refuse(response, "login_required", 401);
                           return;
                       }
                       if (!employeeHolds(*employee, "module_war_room")) {
                           refuse(response, "war_room_no_permission", 403);
                           return;
                       }
                   }
                   const Clock::time_point now = Clock::now();
                   const long long running = std::chrono::duration_cast<std::chrono::seconds>(now - started).count();
                   const std::vector<WarRoomSeedMachine> machines = machinesAt(seeds, running);
                   const std::string action = request.get_param_value("action");
                   if (action == "dashboard") {
                       replyJson(response, dashboardOf(machines, now, running));
                       return;
                   }
                   if (action != "detail") {
                       refuse(response, "war_room_unknown_action", 400);
                       return;
                   }
                   const std::string code = request.get_param_value("machine_code");
                   for (const WarRoomSeedMachine& seed : machines) {
                       if (!code.empty() && seed.entry.value("machine_code", "") == code) {
                           replyJson(response, Json{{"success", true}, {"item", detailOf(seed)}});
                           return;
                       }
                   }
                   refuse(response, "war_room_machine_not_found", 404);
               });
}

} // namespace devserver
