#include "local_time.h"
#include "machine_names.h"
#include "ng_ledger.h"
#include "ng_reason_names.h"
#include "routes.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// Longer custom ranges are refused: a day brings a row per machine.
constexpr long long kLongestRangeDays = 366;
constexpr long long kPageSize = 30;

// What the figures are about, read from the state: the catalogue's machines, the employees who
// set up and those who produce, and the lathe and mill orders.
struct StatsMachine {
    std::string code;
    std::string kind; // empty: the machine's row carries no `dept`
    std::string name; // in the caller's language
};

struct StatsOrder {
    std::string controlNo;
    std::string drawingNo;
    std::string createdDay; // "YYYY-MM-DD"
    bool setUp = false;     // a stage or its sample was set up: only then can a setup be counted
};

struct StatsFactory {
    std::vector<StatsMachine> machines;
    std::vector<std::string> technicians;
    std::vector<std::string> workers;
    std::vector<StatsOrder> orders;
};

bool anyStageSetUp(const Json& work)
{
    const Json& setup = work.value("setup", Json::object());
    const Json& sample = setup.value("sample_run", Json());
    if (sample.is_object() && sample.value("status", "") == "completed") {
        return true;
    }
    for (const Json& stage : setup.value("stages", Json::array())) {
        if (stage.value("status", "") == "completed") {
            return true;
        }
    }
    for (const Json& stage : work.value("production", Json::object()).value("stages", Json::array())) {
        if (stage.value("setup_completed", false)) {
            return true;
        }
    }
    return false;
}

StatsFactory statsFactoryOf(const DevState& state, const std::string& language)
{
    StatsFactory factory;
    for (const Json& machine : state.adminMachines) {
        const std::string code = machine.value("machine_code", "");
        factory.machines.push_back({code, machine.value("kind", ""), machineNameIn(state, code, language)});
    }
    for (const DevEmployee& employee : state.employees) {
        if (employee.role == "admin" || employee.role == "technician") {
            factory.technicians.push_back(employee.name);
        } else if (employee.role == "worker" || employee.role == "foreman") {
            factory.workers.push_back(employee.name);
        }
    }
    for (const auto& [controlNo, work] : state.machineWork.items()) {
        const Json& job = state.jobs.contains(controlNo) ? state.jobs[controlNo]["job"] : Json::object();
        factory.orders.push_back(
            {controlNo, job.value("drawing_no", ""), job.value("created_at", "").substr(0, 10), anyStageSetUp(work)});
    }
    return factory;
}

// The achievement of each efficiency row in turn: every colour, and one not computable.
const char* const kAchievements[] = {"92.3", "85", "80", "79.9", nullptr};

// Taiwan's calendar day now.
sys_days taiwanToday()
{
    return std::chrono::floor<days>(std::chrono::system_clock::now() + std::chrono::hours(8));
}

std::string dateText(sys_days day)
{
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return text;
}

std::optional<sys_days> parseDate(const std::string& text)
{
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &tail) != 3) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days(date);
}

// A repeatable small number for a day and an index, so every start shows the same figures.
long long seeded(sys_days day, long long index, long long modulo)
{
    std::uint64_t value = std::uint64_t(day.time_since_epoch().count()) * 0x9E3779B97F4A7C15ULL
        + std::uint64_t(index) * 0xBF58476D1CE4E5B9ULL;
    value ^= value >> 31;
    value *= 0x94D049BB133111EBULL;
    value ^= value >> 29;
    return modulo > 0 ? (long long)(value % std::uint64_t(modulo)) : 0;
}

struct Period {
    sys_days from;
    sys_days to;
    bool today = false;

    std::vector<sys_days> daysOf() const
    {
        std::vector<sys_days> out;
        for (sys_days day = from; day <= to; day += days(1)) {
            out.push_back(day);
        }
        return out;
    }
};

// The period a request names; none for an unknown period or bad custom days.
std::optional<Period> periodOf(const httplib::Request& request)
{
    const sys_days today = taiwanToday();
    const std::string period = request.get_param_value("period");
    if (period == "today") {
        return Period{today, today, true};
    }
    if (period == "week") {
        const unsigned weekday = std::chrono::weekday(today).iso_encoding(); // Monday 1
        return Period{today - days(weekday - 1), today};
    }
    if (period == "month") {
        const std::chrono::year_month_day date{today};
        return Period{sys_days(date.year() / date.month() / 1), today};
    }
    if (period == "custom") {
        const auto from = parseDate(request.get_param_value("date_from"));
        const auto to = parseDate(request.get_param_value("date_to"));
        if (!from || !to || *to < *from || (*to - *from).count() >= kLongestRangeDays) {
            return std::nullopt;
        }
        return Period{*from, *to};
    }
    return std::nullopt;
}

Json summaryOf(const Period& period)
{
    Json completed{{"lathe", 0}, {"mill", 0}, {"other", 0}};
    Json overdue{{"lathe", 0}, {"mill", 0}, {"other", 0}};
    long long deliverable = 0;
    Json rows = Json::array();
    for (const sys_days day : period.daysOf()) {
        for (const char* dept : {"lathe", "mill", "other"}) {
            const long long done = seeded(day, dept[0], 12) + (dept[0] == 'o' ? 1 : 3);
            const long long late = seeded(day, dept[0] + 1, 4);
            const long long ready = seeded(day, dept[0] + 2, 5);
            completed[dept] = completed[dept].get<long long>() + done;
            overdue[dept] = overdue[dept].get<long long>() + late;
            deliverable += ready;
            rows.push_back({{"date", dateText(day)},
                            {"dept", dept},
                            {"completed_work", done},
                            {"overdue_work", late},
                            {"deliverable_jobs", ready}});
        }
    }
    Json reply{{"date_from", dateText(period.from)},
               {"date_to", dateText(period.to)},
               {"completed_work", completed},
               {"overdue_work", overdue},
               {"deliverable_jobs", deliverable}};
    if (!period.today) {
        reply["rows"] = rows;
    }
    return reply;
}

// 75 setups each month, spread over its days (up to today in the current month), each of the
// drawing of one of the lathe and mill orders that was set up; a row names that order (and so
// opens it) only from the day it was created on, an older setup of the drawing being of an order
// the demo does not hold. Every tenth lacks its control number, some their completion time or
// piece time. None ends after now.
std::vector<Json> drawingsOf(const Period& period, const std::vector<StatsOrder>& orders)
{
    const sys_days today = taiwanToday();
    const std::string now = localTimeAgo(0);
    std::vector<const StatsOrder*> setUp;
    for (const StatsOrder& order : orders) {
        if (order.setUp) {
            setUp.push_back(&order);
        }
    }
    std::vector<Json> out;
    if (setUp.empty()) {
        return out;
    }
    std::map<sys_days, bool> monthsSeen;
    for (const sys_days day : period.daysOf()) {
        const std::chrono::year_month_day date{day};
        const sys_days first = sys_days(date.year() / date.month() / 1);
        if (monthsSeen[first]) {
            continue;
        }
        monthsSeen[first] = true;
        const sys_days monthEnd = sys_days(date.year() / date.month() / std::chrono::last);
        const long long spread = (std::min(monthEnd, today) - first).count() + 1;
        for (int index = 0; index < 75; ++index) {
            const sys_days done = first + days(index % std::max(1LL, spread));
            if (done < period.from || done > period.to) {
                continue;
            }
            const std::string doneDay = dateText(done);
            const bool timed = index % 15 != 7;
            const std::string completedAt = doneDay + " 1" + std::to_string(index % 8) + ":30:00";
            if (timed && completedAt > now) {
                continue;
            }
            const StatsOrder& order = *setUp[std::size_t(index) % setUp.size()];
            Json item{{"drawing_no", order.drawingNo}, {"date", doneDay}, {"setup_seconds", 600 + index * 37}};
            if (index % 10 != 3 && !order.createdDay.empty() && order.createdDay <= doneDay) {
                item["control_no"] = order.controlNo;
            }
            if (timed) {
                item["completed_at"] = completedAt;
            }
            if (index % 12 != 5) {
                item["piece_seconds"] = 40 + index % 50;
            }
            item["avg_piece_seconds"] = 55;
            out.push_back(std::move(item));
        }
    }
    return out;
}

bool containsIgnoringCase(std::string text, std::string part)
{
    const auto lower = [](std::string& value) {
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    };
    lower(text);
    lower(part);
    return text.find(part) != std::string::npos;
}

// One page of a list, with its count and page number.
Json paged(Json reply, const std::vector<Json>& all, const httplib::Request& request, bool everything)
{
    long long page = 1;
    try {
        page = std::max(1LL, std::stoll(request.get_param_value("page")));
    } catch (const std::exception&) {
        page = 1;
    }
    Json items = Json::array();
    if (everything) {
        items = Json(all);
        page = 1;
    } else {
        const long long start = (page - 1) * kPageSize;
        for (long long index = start; index < (long long)all.size() && index < start + kPageSize; ++index) {
            items.push_back(all[std::size_t(index)]);
        }
    }
    reply["items"] = std::move(items);
    reply["total"] = all.size();
    reply["page"] = page;
    reply["page_size"] = everything ? (long long)all.size() : kPageSize;
    return reply;
}

Json drawingHistoryOf(const Period& period, const std::vector<StatsOrder>& orders, const httplib::Request& request)
{
    const std::string query = request.get_param_value("q");
    std::vector<Json> matching;
    for (Json& item : drawingsOf(period, orders)) {
        if (query.empty() || containsIgnoringCase(item["drawing_no"].get<std::string>(), query)) {
            matching.push_back(std::move(item));
        }
    }
    return paged(Json::object(), matching, request, false);
}

// A machine's day of eight hours; today's only as far as it has gone, so that no machine has
// worked longer than the day so far.
Json machineFigures(sys_days day, long long index)
{
    const long long elapsed = static_cast<long long>(std::time(nullptr)) - localSecondsOf(Json(dateText(day)));
    const long long workday = std::clamp(elapsed, 0LL, 8LL * 3600);
    const long long available = index == 5 ? 0 : workday;
    const long long production = available == 0 ? 0 : std::min(available, 3600 + seeded(day, index, 4 * 3600));
    const long long setup = std::min(available - production, seeded(day, index + 100, 3) * 1500);
    const long long fault =
        index % 7 == 2 ? std::min(available - production - setup, 900 + seeded(day, index + 200, 1800)) : 0;
    const long long used = production + setup;
    Json figures{{"setup_count", setup / 1500},
                 {"setup_seconds", setup},
                 {"production_seconds", production},
                 {"fault_seconds", fault},
                 {"idle_seconds", std::max(0LL, available - used - fault)},
                 {"used_seconds", used},
                 {"available_seconds", available}};
    if (available == 0 || index == 9) {
        figures["utilization_pct"] = nullptr;
    } else {
        figures["utilization_pct"] = double(std::min(used, available) * 1000 / available) / 10.0;
    }
    return figures;
}

Json machinesOf(const Period& period, const std::vector<StatsMachine>& machines)
{
    if (period.today) {
        // The lathes and mills of today, grouped for the screen and as rows for the workbook; no
        // machine of another department worked.
        Json groups{{"lathe", Json::array()}, {"mill", Json::array()}, {"other", Json::array()}};
        Json rows = Json::array();
        for (std::size_t index = 0; index < machines.size(); ++index) {
            const StatsMachine& machine = machines[index];
            if (machine.kind != "lathe" && machine.kind != "mill") {
                continue;
            }
            Json figures = machineFigures(period.from, (long long)index);
            figures["machine_code"] = machine.code;
            figures["machine_name"] = machine.name;
            groups[machine.kind].push_back(figures);
            Json row{{"date", dateText(period.from)}, {"dept", machine.kind}};
            row.update(figures);
            rows.push_back(std::move(row));
        }
        return Json{{"groups", groups}, {"rows", rows}};
    }
    Json rows = Json::array();
    for (const sys_days day : period.daysOf()) {
        for (std::size_t index = 0; index < machines.size(); ++index) {
            const StatsMachine& machine = machines[index];
            Json row{{"date", dateText(day)}};
            if (!machine.kind.empty()) {
                row["dept"] = machine.kind;
            }
            row["machine_code"] = machine.code;
            row["machine_name"] = machine.name;
            row.update(machineFigures(day, (long long)index));
            rows.push_back(std::move(row));
        }
    }
    return Json{{"rows", rows}};
}

Json technicianSetupOf(const Period& period, const std::vector<std::string>& technicians)
{
    Json groups{{"lathe", Json::array()}, {"mill", Json::array()}};
    Json rows = Json::array();
    std::map<std::string, long long> totals;
    for (const sys_days day : period.daysOf()) {
        for (int index = 0; index < (technicians.empty() ? 0 : 4); ++index) {
            // Today only mills were set up; the fourth setup's technician was not recorded.
            const char* dept = period.today || index % 2 ? "mill" : "lathe";
            const long long seconds = 900 + seeded(day, index, 5400);
            Json row{{"date", dateText(day)}, {"dept", dept}, {"setup_seconds", seconds}};
            if (index == 3) {
                row["unrecorded"] = true;
            } else {
                row["operator_name"] = technicians[std::size_t(index) % technicians.size()];
            }
            rows.push_back(row);
            const std::string key = std::string(dept) + '|'
                + (index == 3 ? std::string() : technicians[std::size_t(index) % technicians.size()]);
            totals[key] += seconds;
        }
    }
    for (const auto& [key, seconds] : totals) {
        const std::string dept = key.substr(0, key.find('|'));
        const std::string name = key.substr(key.find('|') + 1);
        Json person{{"setup_seconds", seconds}};
        if (name.empty()) {
            person["unrecorded"] = true;
        } else {
            person["operator_name"] = name;
        }
        groups[dept].push_back(std::move(person));
    }
    return Json{{"groups", groups}, {"rows", rows}};
}

// Every fourth machine of the catalogue, five of them.
Json efficiencyOf(const Period& period, const std::vector<StatsMachine>& machines)
{
    Json rows = Json::array();
    for (const sys_days day : period.daysOf()) {
        for (long long index = 0; index < 5 && std::size_t(index * 4) < machines.size(); ++index) {
            const StatsMachine& machine = machines[std::size_t(index * 4)];
            const long long theoretical = 3600 + seeded(day, index, 3600);
            Json row{{"date", dateText(day)},
                     {"dept", machine.kind},
                     {"machine_code", machine.code},
                     {"machine_name", machine.name},
                     {"production_seconds", theoretical + seeded(day, index + 50, 1200)},
                     {"theoretical_seconds", theoretical},
                     {"overdue_count", seeded(day, index + 60, 3)},
                     {"overdue_seconds", seeded(day, index + 60, 3) * 420}};
            row["achievement_pct"] = kAchievements[index] ? Json::parse(kAchievements[index]) : Json();
            rows.push_back(std::move(row));
        }
    }
    return Json{{period.today ? "items" : "rows", rows}};
}

// The NG registered in the period that stands (not voided), as the NG module records it, each
// reason named in the language.
std::vector<Json> ngItemsOf(DevState& state, const Period& period, const std::string& language)
{
    const std::string from = dateText(period.from);
    const std::string to = dateText(period.to);
    std::vector<Json> items;
    for (const NgPlace& place : allNgRecords(state)) {
        const Json record = ngModuleRecord(state, place);
        const std::string day = record.value("created_at", "").substr(0, 10);
        if (record.value("is_voided", false) || day < from || day > to) {
            continue;
        }
        Json item{{"date", day},
                  {"drawing_no", record["drawing_no"]},
                  {"control_no", record["control_no"]},
                  {"ng_qty", record["quantity"]}};
        const Json& registrar = record["created_by_name"];
        if (registrar.is_string() && !registrar.get<std::string>().empty()) {
            item["operator_name"] = registrar;
        } else {
            item["unrecorded"] = true;
        }
        if (const std::string reason = ngReasonNameIn(state, record["ng_type"], record, language); !reason.empty()) {
            item["reason"] = reason;
        }
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
        return a["date"].get<std::string>() > b["date"].get<std::string>();
    });
    return items;
}

Json ngOf(DevState& state, const Period& period, const httplib::Request& request)
{
    const std::vector<Json> items = ngItemsOf(state, period, request.get_param_value("lang"));
    long long total = 0;
    std::map<std::string, std::vector<std::string>> sheets;
    for (const Json& item : items) {
        total += item["ng_qty"].get<long long>();
        if (item.contains("reason")) {
            std::vector<std::string>& controls = sheets[item["reason"].get<std::string>()];
            const std::string control = item["control_no"].get<std::string>();
            if (std::find(controls.begin(), controls.end(), control) == controls.end()) {
                controls.push_back(control);
            }
        }
    }
    std::vector<std::pair<std::string, long long>> ranked;
    for (const auto& [reason, controls] : sheets) {
        ranked.emplace_back(reason, (long long)controls.size());
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Json reasons = Json::array();
    for (const auto& [reason, count] : ranked) {
        reasons.push_back({{"reason", reason}, {"job_count", count}});
    }
    return paged(Json{{"ng_qty_total", total}, {"reasons", reasons}}, items, request,
                 request.get_param_value("all") == "1");
}

Json peopleOf(const Period& period, const StatsFactory& factory)
{
    const long long dayCount = (long long)period.daysOf().size();
    Json masters = Json::array();
    const int technicianCount = int(factory.technicians.size());
    for (int index = 0; index < technicianCount; ++index) {
        Json person{{"date", dateText(period.to)},
                    {"setup_count", dayCount * (index + 1)},
                    {"setup_seconds", dayCount * (1800 + index * 600)},
                    {"ng_drawing_count", index}};
        person["operator_name"] = factory.technicians[std::size_t(index)];
        if (index == technicianCount - 1) {
            person.erase("date"); // the export dates it with the period
        }
        masters.push_back(std::move(person));
    }
    masters.push_back({{"unrecorded", true}, {"setup_count", 1}, {"setup_seconds", 700}, {"ng_drawing_count", 0}});
    Json operators = Json::array();
    const int workerCount = int(std::min<std::size_t>(factory.workers.size(), std::size(kAchievements) - 1));
    for (int index = 0; index < workerCount; ++index) {
        Json person{{"operator_name", factory.workers[std::size_t(index)]},
                    {"job_count", dayCount * (3 + index)},
                    {"overdue_seconds", index * 1500},
                    {"ng_drawing_count", index % 3},
                    {"setup_count", 0}};
        person["achievement_pct"] = index == 1 ? Json() : Json::parse(kAchievements[index]);
        person["ng_rate_pct"] = index == 2 ? Json() : Json(double(index * 25) / 10.0);
        if (index != workerCount - 1) {
            person["date"] = dateText(period.to);
        }
        operators.push_back(std::move(person));
    }
    operators.push_back({{"unrecorded", true},
                         {"job_count", 1},
                         {"overdue_seconds", 0},
                         {"achievement_pct", nullptr},
                         {"ng_rate_pct", nullptr}});
    return Json{{"date_from", dateText(period.from)},
                {"date_to", dateText(period.to)},
                {"masters", masters},
                {"operators", operators}};
}

// The labels the client has no built-in text for.
void seedStatsTexts(Json& texts)
{
    const std::pair<const char*, const char*> rows[] = {
        {"stats_overview", "總覽"},
        {"stats_by_drawing", "依圖號"},
        {"stats_by_machine", "依機台"},
        {"stats_setup", "技師架機"},
        {"stats_efficiency", "生產效率"},
        {"stats_ng", "NG 統計"},
        {"stats_operator", "人員統計"},
        {"stats_today", "今日"},
        {"stats_week", "本週"},
        {"stats_export_excel", "匯出 Excel"},
        {"stats_search", "搜尋"},
        {"stats_search_drawing", "搜尋圖號"},
        {"stats_empty", "沒有資料"},
        {"stats_no_permission", "沒有統計權限"},
        {"stats_lib_missing", "伺服器未提供統計"},
        {"stats_server_error", "統計伺服器錯誤"},
        {"stats_timeout", "統計讀取逾時"},
        {"stats_invalid_range", "日期區間不正確"},
        {"prod_seconds", "秒"},
        {"stats_cannot_compute", "無法計算"},
        {"stats_completed_work", "完工件數"},
        {"stats_overdue_work", "逾期件數"},
        {"stats_deliverable_jobs", "可交貨製令"},
        {"stats_completed_date", "日期"},
        {"prod_piece_time_short", "單件工時"},
        {"stats_theory_time", "理論工時"},
        {"stats_production_achievement", "生產達成率"},
        {"stats_overdue", "逾期次數"},
        {"stats_overdue_seconds", "逾期時間"},
        {"stats_ng_qty", "NG 數量"},
        {"stats_ng_drawings", "NG 圖號"},
        {"stats_top_reasons_jobs", "主要 NG 原因（工單數）"},
        {"stats_ng_job_sheets", "張工單"},
        {"stats_technicians", "技師"},
        {"stats_workers", "作業員"},
        {"stats_processed_jobs", "處理製令"},
        {"stats_operator_achievement", "個人達成率"},
        {"stats_ng_drawing_count", "NG 圖數"},
        {"stats_ng_rate", "NG 率"},
        {"stats_person", "人員"},
        {"stats_machine_name", "機台"},
        {"control_no", "管制編號"},
        {"stats_xlsx_saved", "已儲存 Excel"},
        {"stats_xlsx_copied", "無法儲存，已複製檔名"},
        {"stats_csv_path", "路徑"},
    };
    for (const auto& [key, text] : rows) {
        if (!texts["zh-TW"].contains(key)) {
            texts["zh-TW"][key] = text;
        }
    }
}

} // namespace

void registerStatsRoutes(httplib::Server& server, DevState& state)
{
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        seedStatsTexts(state.texts);
    }
    server.Get("/api/stats_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(state.mutex);
        const DevEmployee* employee = sessionEmployee(state, request);
        if (!employee) {
            refuse(response, "login_required", 401);
            return;
        }
        if (!employeeHolds(*employee, "module_stats")) {
            refuse(response, "stats_no_permission", 403);
            return;
        }
        const std::optional<Period> period = periodOf(request);
        if (!period) {
            refuse(response, "stats_invalid_range", 200);
            return;
        }
        const StatsFactory factory = statsFactoryOf(state, request.get_param_value("lang"));
        const std::string action = request.get_param_value("action");
        Json reply;
        if (action == "summary") {
            reply = summaryOf(*period);
        } else if (action == "drawing_history") {
            reply = drawingHistoryOf(*period, factory.orders, request);
        } else if (action == "machines") {
            reply = machinesOf(*period, factory.machines);
        } else if (action == "technician_setup") {
            reply = technicianSetupOf(*period, factory.technicians);
        } else if (action == "efficiency") {
            reply = efficiencyOf(*period, factory.machines);
        } else if (action == "ng") {
            reply = ngOf(state, *period, request);
        } else if (action == "people") {
            reply = peopleOf(*period, factory);
        } else {
            refuse(response, "stats_server_error", 400);
            return;
        }
        reply["success"] = true;
        replyJson(response, reply);
    });
}

} // namespace devserver
