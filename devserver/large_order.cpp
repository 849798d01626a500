/*
 * Builds one big work order from counts alone, without randomness or a clock, and stores it among
 * the state's jobs. Process and batch positions decide names, dates, quantities and statuses
 * through remainders and comparisons. The batches of a process are generated first and then moved
 * into its entry.
 */
#include "large_order.h"

#include <algorithm>
#include <string>

namespace devserver {

namespace {

const char* const kProcessNames[] = {"車削", "銑削", "鑽孔", "攻牙", "研磨", "去毛邊", "放電", "熱處理"};
const char* const kOperators[] = {"林美玲", "王大同", "Budi Santoso", "Nguyễn Văn An"};

std::string twoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

Json generatedBatch(int id, int processId, int number, bool running)
{
    // The remainder keeps the day within 1 to 28: batch 27 falls on the 28th, batch 28 on the 1st.
    const std::string day = "2026-11-" + twoDigits(1 + number % 28);
    const std::string by = kOperators[number % 4];
    // A running batch has null for its results and completion. A completed batch 5 has ng_qty 2
    // and good_qty 18.
    return Json{{"id", id},
                {"job_process_id", processId},
                {"batch_no", std::to_string(number)},
                {"status_code", running ? "進行中" : "已完成"},
                {"status", running ? "進行中" : "已完成"},
                {"planned_qty", 20},
                {"ng_qty", running ? Json() : Json(number % 3)},
                {"good_qty", running ? Json() : Json(20 - number % 3)},
                {"started_at", day + " 08:" + twoDigits(number % 60)},
                {"started_by", by},
                {"completed_at", running ? Json() : Json(day + " 11:" + twoDigits(number % 60))},
                {"completed_by", running ? Json() : Json(by)}};
}

} // namespace

Json largeJobOrder(const std::string& controlNo, int processes, int batches)
{
    // Batches go to the first two thirds; the last of those is in progress.
    const int withBatches = std::max(1, processes * 2 / 3);
    Json list = Json::array();
    // Ids count on across processes, so no two batches of the order share one.
    int batchId = 900000;
    for (int i = 0; i < processes; ++i) {
        const int processId = 90000 + i;
        // The remainder goes one each to the earliest processes: 5 processes and 10 batches give 3
        // sharing, with 4, 3 and 3. For 30 and 200 it is 20 processes with 10 each.
        const int share = i < withBatches ? batches / withBatches + (i < batches % withBatches ? 1 : 0) : 0;
        const bool running = i == withBatches - 1;
        Json own = Json::array();
        for (int b = 1; b <= share; ++b) {
            own.push_back(generatedBatch(batchId++, processId, b, running && b == share));
        }
        const char* status = i < withBatches - 1 ? "已完成" : running ? "進行中" : "未開始";
        // Totals come from the share, at 20 pieces and one ng per batch, running batch included: a
        // share of 10 gives 200 processed and 190 good.
        const int processed = share * 20;
        list.push_back(Json{{"id", processId},
                            {"process_order", i + 1},
                            {"process_name", kProcessNames[i % 8]},
                            {"process_code", "B" + twoDigits(i + 1)},
                            {"status_code", status},
                            {"status", status},
                            {"processed_qty", processed},
                            {"ng_qty", share},
                            {"setup_ng_qty", 0},
                            {"good_qty", processed - share},
                            {"batches", std::move(own)},
                            {"has_active_batch", running},
                            {"default_vendor", i % 5 == 4 ? "協力廠" + std::to_string(i) : ""}});
    }
    return Json{{"job",
                 {{"id", 900},
                  {"control_no", controlNo},
                  {"drawing_no", "DWG-LARGE-30"},
                  {"quantity", 4000},
                  {"setup_ng_qty", 0},
                  {"current_process", kProcessNames[(withBatches - 1) % 8]},
                  {"current_process_code", "B" + twoDigits(withBatches)},
                  {"status", "生產中"},
                  {"created_at", "2026-11-01 08:00:00"}}},
                {"processes", std::move(list)}};
}

void seedLargeOrder(DevState& state)
{
    std::lock_guard lock(state.mutex);
    // Assignment replaces an order already under this number, so seeding again adds no second one.
    state.jobs[kLargeOrderControlNo] = largeJobOrder(kLargeOrderControlNo, 30, 200);
}

} // namespace devserver
