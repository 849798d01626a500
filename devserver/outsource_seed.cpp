/*
 * Fills the development state with outsourcing data that agrees in three places: work orders in
 * state.jobs, pending items in outsourcePending and opened orders in outsourceOrders. For each
 * step a work order is built first, then an item carrying the id of that order's outsourced batch,
 * and then the work order is filed under its control number. One running index and one running
 * item id serve the whole seeding, so no number repeats within it. Employees have to be in the
 * state beforehand for the items to name who started them.
 */
#include "outsource_seed.h"

#include "local_time.h"
#include "seed.h"

#include <algorithm>
#include <string>
#include <vector>

namespace devserver {

namespace {

// Holds bare pointers, so the text must outlive the step, as string literals do. An empty vendor
// means that none is chosen yet.
struct OutsourcedStep {
    const char* processCode;
    const char* processName;
    const char* vendor;
    long long quantity; // sent out at most; never more than the order holds
    const char* productSpec;
};

Json itemOf(DevState& state, const Json& job, const OutsourcedStep& step, long long id, long long batchId,
            const std::string& startedAt)
{
    // source_quantity is the ceiling that later corrections in updateItem are held to, and
    // quantity starts at no more than that. The job passed in was made with step.quantity, so both
    // come out equal, 100 and 100 for the first step.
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
                {"process_batch_id", batchId},
                {"default_vendor", step.vendor},
                {"started_by", state.employees.empty() ? "" : state.employees.front().name},
                {"started_at", startedAt}};
}

// A work order whose outsourced step was started on all it holds, created `createdDays` ago:
// its material is done the day after, the step's batch runs (the vendor has the pieces), or,
// when `returnedAt` is given, came back then whole and packing follows.
Json outsourcedWorkOrder(int index, const OutsourcedStep& step, int createdDays, const std::string& startedAt,
                         const Json& returnedAt)
{
    // The numbers derive from the index so that the seeded orders stay distinct: index 0 gives
    // 400, JC20261108-051 and DWG-9210-S, and index 16, the last one used, gives 416,
    // JC20261108-067 and DWG-9226-S.
    const int id = 400 + index;
    const std::string controlNo = "JC20261108-0" + std::to_string(51 + index);
    const std::string drawingNo = "DWG-92" + std::to_string(10 + index) + "-S";
    // A null completedAt means the batch is still running, and its result counts stay null, not 0,
    // as nothing has been counted. A finished batch reports the whole quantity as good.
    const auto batch = [&](int batchId, int processId, const std::string& at, Json completedAt) {
        const bool done = !completedAt.is_null();
        const char* status = done ? "已完成" : "進行中";
        return Json{{"id", batchId},
                    {"job_process_id", processId},
                    {"batch_no", "1"},
                    {"status_code", status},
                    {"status", status},
                    {"planned_qty", step.quantity},
                    {"ng_qty", done ? Json(0) : Json()},
                    {"good_qty", done ? Json(step.quantity) : Json()},
                    {"started_at", at},
                    {"started_by", "林美玲"},
                    {"completed_at", completedAt},
                    {"completed_by", done ? Json("林美玲") : Json()}};
    };
    // The process id is the order id times ten plus the position, so order 400 has 4001, 4002 and
    // 4003. More than nine positions would run into the ids of the next order.
    const auto process = [&](int order, const char* name, const char* code, const char* status, Json batches,
                             const char* vendor) {
        return Json{{"id", id * 10 + order},
                    {"process_order", order},
                    {"process_name", name},
                    {"process_code", code},
                    {"status_code", status},
                    {"status", status},
                    {"processed_qty", 0},
                    {"ng_qty", 0},
                    {"setup_ng_qty", 0},
                    {"good_qty", 0},
                    {"batches", std::move(batches)},
                    {"has_active_batch", false},
                    {"default_vendor", vendor}};
    };
    const bool returned = !returnedAt.is_null();
    // The position of the outsourced step matters, as the seeding reads it back as processes[1].
    // Batch ids go in pairs, 8000 and 8001 for index 0, 8002 and 8003 for index 1, so the material
    // batch and the outsourced batch never share one.
    return Json{
        {"job",
         {{"id", id},
          {"control_no", controlNo},
          {"drawing_no", drawingNo},
          {"quantity", step.quantity},
          {"setup_ng_qty", 0},
          {"current_process", returned ? "包裝" : step.processName},
          {"current_process_code", returned ? "C01" : step.processCode},
          {"status", "生產中"},
          {"created_at", createdDaysAgo(createdDays)}}},
        {"processes",
         Json::array({process(1, "材料", "材料", "已完成",
                              Json::array({batch(8000 + 2 * index, id * 10 + 1, localDaysAgoAt(createdDays - 1, 9, 0),
                                                 localDaysAgoAt(createdDays - 1, 9, 30))}),
                              ""),
                      process(2, step.processName, step.processCode, returned ? "已完成" : "進行中",
                              Json::array({batch(8001 + 2 * index, id * 10 + 2, startedAt, returnedAt)}), step.vendor),
                      process(3, "包裝", "C01", "未開始", Json::array(), "")})}};
}

// `items` must not be empty and should share one vendor and process, because the order takes both
// from the first item. The fields are the ones markPrinted writes, so seeded orders and newly
// opened ones read alike.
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
    // The due date lies seven days after printing. Taking 168 hours off the age makes it negative,
    // which is a time to come: printed 2 hours ago gives -166, printed 120 hours ago gives -48.
    // Printed labels are stamped 600 seconds after the order.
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
    // These become items 501 to 511. By the key markPrinted compares they form four groups: C30,
    // C32, C31 with an empty vendor, and C20.
    const std::vector<OutsourcedStep> pending{
        {"C30", "電鍍", "宏昌電鍍", 100, "SUS304 法蘭 Ø80"},
        {"C30", "電鍍", "宏昌電鍍", 40, "S45C 軸心 L120"},
        {"C30", "電鍍", "宏昌電鍍", 25, "鋁合金 座板 6061"},
        {"C30", "電鍍", "宏昌電鍍", 60, "SUS304 法蘭 Ø60"},
        {"C30", "電鍍", "宏昌電鍍", 12, "銅 襯套 Ø20"},
        {"C30", "電鍍", "宏昌電鍍", 8, "S45C 齒輪 M2 Z30，鍍鎳後需全檢外觀，不可有氣泡或剝落；包裝時每件分隔"},
        {"C32", "電鍍", "宏昌電鍍", 30, "SKD11 模仁"},
        {"C31", "熱處理", "", 50, "SCM440 軸 HRC45"},
        {"C31", "熱處理", "", 20, "SKD11 沖頭 HRC58"},
        {"C20", "研磨", "精密研磨社", 35, "SUJ2 導柱 Ø16"},
        {"C20", "研磨", "精密研磨社", 100, "SUS304 法蘭 Ø80"},
    };
    // Each item, pending or on an opened order, is the batch of an outsourced step of an order of
    // its own, seeded with it.
    int index = 0;
    long long id = 501;
    const auto itemOfItsOwnOrder = [&](const OutsourcedStep& step, int createdDays, const std::string& startedAt,
                                       const Json& returnedAt) {
        Json order = outsourcedWorkOrder(index++, step, createdDays, startedAt, returnedAt);
        const long long batchId = order["processes"][1]["batches"][0]["id"];
        // The item reads the job part of the order, so it has to be made before the order is moved
        // into the map.
        Json item = itemOf(state, order["job"], step, id++, batchId, startedAt);
        state.jobs[item["control_no"].get<std::string>()] = std::move(order);
        return item;
    };
    for (const OutsourcedStep& step : pending) {
        // `index` is read for the start time before the call raises it, so the first item started
        // 24 hours ago and the eleventh 34. The null return time leaves the batch running.
        state.outsourcePending.push_back(itemOfItsOwnOrder(step, 3, localTimeAgo(3600LL * (24 + index)), Json()));
    }

    // An opened order's items were started a day before it was printed, on orders created
    // `createdDays` ago (the ages the other seeded orders have); a completed order's came back a
    // day after.
    const auto items = [&](std::vector<OutsourcedStep> steps, int createdDays, long long hoursAgo, bool returned) {
        Json list = Json::array();
        // createdDays must reach further back than this start, with room for the material step.
        // The completed order, printed 120 hours ago, has items started 144 hours ago and returned
        // 96 hours ago, on work orders ten days old.
        const std::string startedAt = localTimeAgo(3600 * (hoursAgo + 24));
        const Json returnedAt = returned ? Json(localTimeAgo(3600 * (hoursAgo - 24))) : Json();
        for (const OutsourcedStep& step : steps) {
            list.push_back(itemOfItsOwnOrder(step, createdDays, startedAt, returnedAt));
        }
        return list;
    };
    // Pushed newest first, the order markPrinted keeps by inserting at the front. With ids 3, 2
    // and 1 taken, the next order opened gets 4.
    state.outsourceOrders.push_back(orderOf(3,
                                            items({{"C40", "陽極處理", "永興表面處理", 40, "鋁合金 外殼"},
                                                   {"C40", "陽極處理", "永興表面處理", 25, "鋁合金 蓋板"}},
                                                  3, 2, false),
                                            "printed", "OS-2026-0103", "急件", 2, false));
    state.outsourceOrders.push_back(orderOf(2,
                                            items({{"C30", "電鍍", "宏昌電鍍", 60, "SUS304 法蘭 Ø60"}}, 10, 30, false),
                                            "awaiting_return", "OS-2026-0102", "", 30, true));
    state.outsourceOrders.push_back(orderOf(1,
                                            items({{"C31", "熱處理", "大成熱處理", 12, "銅 襯套"},
                                                   {"C31", "熱處理", "大成熱處理", 8, "S45C 齒輪"},
                                                   {"C31", "熱處理", "大成熱處理", 30, "SKD11 模仁"}},
                                                  10, 120, true),
                                            "completed", "OS-2026-0101", "回廠後直接送包裝", 120, true));
}

} // namespace devserver
