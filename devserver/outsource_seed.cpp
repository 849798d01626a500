#include "outsource_seed.h"

#include "local_time.h"
#include "seed.h"

#include <algorithm>
#include <string>
#include <vector>

namespace devserver {

namespace {

struct OutsourcedStep {
    std::size_t order; // index among the seeded work orders
    const char* processCode;
    const char* processName;
    const char* vendor;
    long long quantity; // sent out at most; never more than the order holds
    const char* productSpec;
};

Json itemOf(DevState& state, const Json& job, const OutsourcedStep& step, long long id)
{
    const std::string startedAt = localTimeAgo(3600LL * (24 + static_cast<long long>(id)));
    return Json{{"id", id},
                {"control_no", job.value("control_no", "")},
                {"drawing_no", job.value("drawing_no", "")},
                {"process_code", step.processCode},
                {"process_name", step.processName},
                {"vendor_name", step.vendor},
                {"product_spec", step.productSpec},
                {"quantity", std::min(step.quantity, job.value("quantity", step.quantity))},
                {"source_quantity", job.value("quantity", step.quantity)},
                {"unit", "PCS"},
                {"due_date", startedAt.substr(0, 10)},
                {"item_note", ""},
                {"process_batch_id", 9000 + id},
                {"default_vendor", step.vendor},
                {"started_by", state.employees.empty() ? "" : state.employees.front().name},
                {"started_at", startedAt}};
}

Json orderOf(long long id, const Json& items, const char* status, const char* orderNo, const char* remarks,
             long long hoursAgo, bool labelsPrinted)
{
    Json drawings = Json::array();
    Json controls = Json::array();
    for (const Json& item : items) {
        drawings.push_back(item["drawing_no"]);
        controls.push_back(item["control_no"]);
    }
    const std::string printedAt = localTimeAgo(3600 * hoursAgo);
    return Json{{"id", id},
                {"vendor_name", items.front()["vendor_name"]},
                {"process_name", items.front()["process_name"]},
                {"process_date", printedAt.substr(0, 10)},
                {"order_no", orderNo},
                {"due_date", localTimeAgo(3600 * (hoursAgo - 24 * 7)).substr(0, 10)},
                {"handler_name", "林美玲"},
                {"remarks", remarks},
                {"printed_at", printedAt},
                {"printed_by_name", "林美玲"},
                {"status", status},
                {"label_printed_at", labelsPrinted ? localTimeAgo(3600 * hoursAgo - 600) : ""},
                {"label_printed_by_name", labelsPrinted ? "林美玲" : ""},
                {"line_count", items.size()},
                {"drawing_numbers", drawings},
                {"control_numbers", controls},
                {"items", items}};
}

} // namespace

void seedOutsourceOrders(DevState& state)
{
    std::vector<Json> jobs;
    for (const auto& [controlNo, entry] : state.jobs.items()) {
        jobs.push_back(entry["job"]);
    }
    if (jobs.empty()) {
        return;
    }
    const std::vector<OutsourcedStep> pending{
        {0, "C30", "電鍍", "宏昌電鍍", 100, "SUS304 法蘭 Ø80"},
        {1, "C30", "電鍍", "宏昌電鍍", 40, "S45C 軸心 L120"},
        {2, "C30", "電鍍", "宏昌電鍍", 25, "鋁合金 座板 6061"},
        {3, "C30", "電鍍", "宏昌電鍍", 60, "SUS304 法蘭 Ø60"},
        {4, "C30", "電鍍", "宏昌電鍍", 12, "銅 襯套 Ø20"},
        {5, "C30", "電鍍", "宏昌電鍍", 8, "S45C 齒輪 M2 Z30，鍍鎳後需全檢外觀，不可有氣泡或剝落；包裝時每件分隔"},
        {6, "C32", "電鍍", "宏昌電鍍", 30, "SKD11 模仁"},
        {7, "C31", "熱處理", "", 50, "SCM440 軸 HRC45"},
        {8, "C31", "熱處理", "", 20, "SKD11 沖頭 HRC58"},
        {9, "C20", "研磨", "精密研磨社", 35, "SUJ2 導柱 Ø16"},
        {0, "C20", "研磨", "精密研磨社", 100, "SUS304 法蘭 Ø80"},
    };
    long long id = 501;
    for (const OutsourcedStep& step : pending) {
        state.outsourcePending.push_back(itemOf(state, jobs[step.order % jobs.size()], step, id++));
    }

    const auto items = [&](std::vector<OutsourcedStep> steps) {
        Json list = Json::array();
        for (const OutsourcedStep& step : steps) {
            list.push_back(itemOf(state, jobs[step.order % jobs.size()], step, id++));
        }
        return list;
    };
    state.outsourceOrders.push_back(orderOf(3,
                                            items({{1, "C40", "陽極處理", "永興表面處理", 40, "鋁合金 外殼"},
                                                   {2, "C40", "陽極處理", "永興表面處理", 25, "鋁合金 蓋板"}}),
                                            "printed", "OS-2026-0103", "急件", 2, false));
    state.outsourceOrders.push_back(orderOf(2, items({{3, "C30", "電鍍", "宏昌電鍍", 60, "SUS304 法蘭 Ø60"}}),
                                            "awaiting_return", "OS-2026-0102", "", 30, true));
    state.outsourceOrders.push_back(orderOf(1,
                                            items({{4, "C31", "熱處理", "大成熱處理", 12, "銅 襯套"},
                                                   {5, "C31", "熱處理", "大成熱處理", 8, "S45C 齒輪"},
                                                   {6, "C31", "熱處理", "大成熱處理", 30, "SKD11 模仁"}}),
                                            "completed", "OS-2026-0101", "回廠後直接送包裝", 120, true));
}

} // namespace devserver
