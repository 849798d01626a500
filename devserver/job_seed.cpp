/*
 * Fills the state with example work orders and with the Traditional Chinese texts of the
 * work-order screens. seedJobs is the entry point; it writes state.jobs, state.forceClosures and
 * state.texts without taking the mutex, so it has to run before requests are served. The orders
 * are built from the small helpers batch, process and job, whose times all go through
 * localDaysAgoAt and so keep their distances from one another. Ids, totals and current steps are
 * written by hand in the rows, and nothing checks that they agree.
 */
#include "local_time.h"
#include "seed.h"

namespace devserver {

namespace {

constexpr long long kHourSeconds = 60 * 60;
// Being long long, it makes the product with a number of days 64-bit. A day is a flat 86400
// seconds here, whatever the local clock did on that date.
constexpr long long kDaySeconds = 24 * kHourSeconds;
// The seed tells the factory's story as it stands at 23:30 of a day, moved to the instant the
// stand-in starts: each time lies as long before now at any hour, so nothing is dated after now
// or before what it depends on, and every duration runs across midnight whole.
constexpr long long kStoryTimeOfDay = 23 * kHourSeconds + 30 * 60;

} // namespace

// Turns a day and time of the story into an age in seconds and lets localTimeAgo write the moment
// that long before now. The hour and minute given are story time: they appear on the clock only
// when the program starts at 23:30. Started at 10:00, the time 8:30 of day 0 is 15 hours back and
// shows as 19:00 of the day before.
std::string localDaysAgoAt(int days, int hour, int minute)
{
    const long long timeOfDay = hour * kHourSeconds + minute * 60LL;
    // For 3 days ago at 9:20 this is 259200 + 84600 - 33600 = 310200 seconds, or 86 hours and 10
    // minutes. With days 0, a time after 23:30 would make the age negative and so lie in the
    // future; the times used in this file stay below that.
    return localTimeAgo(days * kDaySeconds + kStoryTimeOfDay - timeOfDay);
}

std::string createdDaysAgo(int days)
{
    // 8:30 lies before the earliest batch of any seeded order: order 101, created 3 days ago, has
    // its first batch at 9:00 of that day. A batch placed earlier on the creation day would start
    // before its order exists.
    return localDaysAgoAt(days, 8, 30);
}

namespace {

// A batch's time as the work-order endpoints write it, to the minute.
std::string batchTime(int days, int hour, int minute)
{
    // Keeps the first 16 characters, which is the length of a date and time down to the minute.
    // created_at is not cut this way, so the two kinds of time differ in length.
    return localDaysAgoAt(days, hour, minute).substr(0, 16);
}

// The counts and the completion are Json rather than int and text so that a batch still running
// can pass null for them. processId has to repeat the id of the process the batch is put into, as
// it is stored unchecked as job_process_id.
Json batch(int id, int processId, const char* number, const char* status, int planned, Json ng, Json good,
           const std::string& startedAt, const char* startedBy, Json completedAt, Json completedBy)
{
    // One status text fills both status_code and status. In the seeded rows a completed batch has
    // good = planned - ng, for example 60 - 2 = 58; that is the row's own arithmetic, not worked
    // out here.
    return Json{{"id", id},
                {"job_process_id", processId},
                {"batch_no", number},
                {"status_code", status},
                {"status", status},
                {"planned_qty", planned},
                {"ng_qty", ng},
                {"good_qty", good},
                {"started_at", startedAt},
                {"started_by", startedBy},
                {"completed_at", completedAt},
                {"completed_by", completedBy}};
}

// The totals are passed in, not summed from the batches. Where a seeded process has batches, its
// totals are those of the completed ones: process 1002 has 60 + 40 = 100 processed, 2 + 1 = 3 bad
// and 58 + 39 = 97 good. Process 1003 stays at 50, because its batches of 30 and 10 are not
// completed. Keep this when changing a row.
Json process(int id, int order, const char* name, const char* code, const char* status, int processed, int ng, int good,
             Json batches, const char* vendor = "")
{
    Json entry{{"id", id},
               {"process_order", order},
               {"process_name", name},
               {"process_code", code},
               {"status_code", status},
               {"status", status},
               {"processed_qty", processed},
               {"ng_qty", ng},
               {"setup_ng_qty", 0},
               {"good_qty", good},
               {"batches", std::move(batches)},
               {"has_active_batch", false},
               {"default_vendor", vendor}};
    // Reads the batches from the entry, since the parameter was moved into it above. The flag is
    // derived here so that it cannot disagree with the batches: process 1003 gets true from its
    // second batch, while a list with only completed or temporarily closed batches leaves it
    // false.
    for (const Json& one : entry["batches"]) {
        if (one["status_code"] == "進行中") {
            entry["has_active_batch"] = true;
        }
    }
    return entry;
}

// The order's own fields, without its processes. currentProcess and currentCode have to match one
// of the processes put beside them, except for a forced close, where both are FORCE_CLOSED and
// isForceClosed in job_list_routes.cpp recognises the order by that code.
Json job(int id, const char* controlNo, const char* drawingNo, int quantity, const char* currentProcess,
         const char* currentCode, const char* status, int ageDays)
{
    // control_no repeats the key the order has in state.jobs. The detail endpoint finds an order
    // by the key but returns this field, so the two must be equal.
    return Json{{"id", id},
                {"control_no", controlNo},
                {"drawing_no", drawingNo},
                {"quantity", quantity},
                {"setup_ng_qty", 0},
                {"current_process", currentProcess},
                {"current_process_code", currentCode},
                {"status", status},
                {"created_at", createdDaysAgo(ageDays)}};
}

// Work orders that show every state of the detail screen (a material step, batches in every
// status, a temporary close, a forced close, several processes) and every age tint of the
// lists: created today, 3, 10 and 20 days ago, completed and closed by force.
void seedJobOrders(DevState& state)
{
    // Fills the counts and completion a batch does not have yet. The temporarily closed batch 5006
    // has null counts but a completion time, so jobListEntry still takes that time into account.
    const Json null;
    // A reference, so the assignments below write into the state itself; a plain Json would be a
    // copy lost at the end of the function.
    Json& jobs = state.jobs;

    // Material done, turning and tapping under way with batches in every status.
    const Json running = job(101, "JC20261020-001", "DWG-7731-A", 100, "攻牙", "B05", "生產中", 3);
    // The quantities follow from step to step: of 100 pieces, step 2 leaves 97 good, and the
    // tapping batches of 50, 30 and 10 plan 90 of them. A larger batch here should keep the sum
    // within 97. Since steps 1 and 2 are done, the records lists show this order under category_b
    // for B05 and B07 and under category_c for C01.
    jobs["JC20261020-001"] =
        Json{{"job", running},
             {"processes",
              Json::array({
                  process(1001, 1, "材料", "材料", "已完成", 100, 0, 100,
                          Json::array({batch(5001, 1001, "1", "已完成", 100, 0, 100, batchTime(3, 9, 0), "林美玲",
                                             batchTime(3, 9, 20), "林美玲")})),
                  process(1002, 2, "去毛邊", "B02", "已完成", 100, 3, 97,
                          Json::array({batch(5002, 1002, "1", "已完成", 60, 2, 58, batchTime(3, 10, 0), "王大同",
                                             batchTime(3, 12, 10), "王大同"),
                                       batch(5003, 1002, "2", "已完成", 40, 1, 39, batchTime(3, 13, 0), "王大同",
                                             batchTime(3, 14, 30), "王大同")}),
                          "精工表面處理"),
                  process(1003, 3, "攻牙", "B05", "進行中", 50, 3, 47,
                          Json::array({batch(5004, 1003, "1", "已完成", 50, 3, 47, batchTime(2, 8, 10), "Budi Santoso",
                                             batchTime(2, 11, 40), "Budi Santoso"),
                                       batch(5005, 1003, "2", "進行中", 30, null, null, batchTime(2, 13, 5),
                                             "Budi Santoso", null, null),
                                       batch(5006, 1003, "3", "暫時結案", 10, null, null, batchTime(2, 15, 0),
                                             "Nguyễn Văn An", batchTime(2, 15, 30), "Nguyễn Văn An")})),
                  process(1004, 4, "鑽孔", "B07", "未開始", 0, 0, 0, Json::array(), "宏達鑽孔"),
                  process(1005, 5, "包裝", "C01", "未開始", 0, 0, 0, Json::array()),
              })}};

    // A new order whose material is still to be confirmed.
    jobs["JC20261022-014"] = Json{{"job", job(102, "JC20261022-014", "DWG-9050-C", 200, "材料", "材料", "待備料", 0)},
                                  {"processes",
                                   Json::array({
                                       process(1011, 1, "材料", "材料", "未開始", 0, 0, 0, Json::array()),
                                       process(1012, 2, "倒角", "B03", "未開始", 0, 0, 0, Json::array(), "協力倒角"),
                                       process(1013, 3, "包裝", "C01", "未開始", 0, 0, 0, Json::array()),
                                   })}};

    // One process closed temporarily after part of the order.
    Json tempClosed = process(1022, 2, "放電", "B09", "暫時結案", 70, 2, 68,
                              Json::array({batch(5021, 1022, "1", "已完成", 70, 2, 68, batchTime(8, 9, 0), "王大同",
                                                 batchTime(8, 16, 0), "王大同")}));
    // Of 80 pieces, 70 were processed in step 2, giving 2 bad and 68 good. The order stays open
    // although that step is closed, because step 3 has not started and isClosed needs every
    // process to be completed or closed.
    jobs["JC20261015-007"] = Json{{"job", job(103, "JC20261015-007", "DWG-1204-B", 80, "研磨", "B11", "生產中", 10)},
                                  {"processes",
                                   Json::array({
                                       process(1021, 1, "材料", "材料", "已完成", 80, 0, 80, Json::array()),
                                       tempClosed,
                                       process(1023, 3, "研磨", "B11", "未開始", 0, 0, 0, Json::array()),
                                   })}};

    // An order closed by force while its tapping was under way (20 of 50 done): its undo runs the
    // tapping again.
    state.forceClosures["JC20261001-003"] = DevForceClosure{
        Json{{"current_process", "攻牙"}, {"current_process_code", "B05"}, {"status", "生產中"}}, {1032}};
    // The key must be the one used for the closure above, because handleDelete removes both by the
    // same control number. The closure lists process 1032, which is the step marked 暫時結案 here, and
    // keeps the current step and status that the FORCE_CLOSED values replace in the order.
    jobs["JC20261001-003"] =
        Json{{"job", job(104, "JC20261001-003", "DWG-0333-F", 50, "FORCE_CLOSED", "FORCE_CLOSED", "強制結案", 20)},
             {"processes",
              Json::array({
                  process(1031, 1, "材料", "材料", "已完成", 50, 0, 50, Json::array()),
                  process(1032, 2, "攻牙", "B05", "暫時結案", 20, 1, 19,
                          Json::array({batch(5031, 1032, "1", "已完成", 20, 1, 19, batchTime(19, 9, 0), "林美玲",
                                             batchTime(19, 11, 0), "林美玲")})),
              })}};

    // Turning and milling under way on an order three weeks old.
    jobs["JC20261005-021"] = Json{{"job", job(105, "JC20261005-021", "DWG-5120-L", 120, "車床", "A01", "生產中", 20)},
                                  {"processes",
                                   Json::array({
                                       process(1041, 1, "材料", "材料", "已完成", 120, 0, 120, Json::array()),
                                       process(1042, 2, "車床", "A01", "進行中", 0, 0, 0,
                                               Json::array({batch(5041, 1042, "1", "進行中", 60, null, null,
                                                                  batchTime(19, 8, 0), "Budi Santoso", null, null)})),
                                       process(1043, 3, "銑床", "A02", "未開始", 0, 0, 0, Json::array()),
                                   })}};

    // A completed order.
    jobs["JC20260930-009"] =
        Json{{"job", job(106, "JC20260930-009", "DWG-2088-K", 40, "包裝", "C01", "已完成", 20)},
             {"processes",
              Json::array({
                  process(1051, 1, "材料", "材料", "已完成", 40, 0, 40, Json::array()),
                  process(1052, 2, "車床", "A01", "已完成", 40, 0, 40,
                          Json::array({batch(5051, 1052, "1", "已完成", 40, 0, 40, batchTime(19, 8, 0), "王大同",
                                             batchTime(19, 15, 40), "王大同")})),
                  process(1053, 3, "包裝", "C01", "已完成", 40, 0, 40,
                          Json::array({batch(5052, 1053, "1", "已完成", 40, 0, 40, batchTime(18, 9, 0), "林美玲",
                                             batchTime(18, 9, 30), "林美玲")})),
              })}};
}

// Texts of the work-order screens that the client has no built-in text for.
void seedJobTexts(Json& texts)
{
    // Words in braces such as {process}, {qty} and {count} are stored as they stand and have to
    // survive a rewording. Some keys are near twins: completed_time and current_process end in a
    // colon, while complete_time and current_process_label do not, so they cannot be swapped. The
    // spaces in batch_no_prefix and batch_no_suffix set a number apart from the words around it.
    const std::pair<const char*, const char*> rows[] = {
        {"module_erp_desc", "掃描、查詢與建立製令"},
        {"search_job", "製令查詢"},
        {"create_job", "手動建立製令"},
        {"photo_job", "拍照建立製令"},
        {"view_records", "製令紀錄"},
        {"scan_job_title", "掃描製令"},
        {"barcode_scanner", "條碼掃描"},
        {"scanner_auto_open_job", "掃描製令條碼後會自動開啟製令"},
        {"scan_result", "掃描結果"},
        {"not_scanned_yet", "尚未掃描"},
        {"control_no", "管制編號"},
        {"quantity", "數量"},
        {"setup_ng", "架機不良"},
        {"current_process_label", "目前製程"},
        {"status_label", "狀態"},
        {"process_progress", "製程進度"},
        {"total_processed", "累計加工"},
        {"total_ng", "累計不良"},
        {"total_good", "累計良品"},
        {"available_to_start", "可開始數量"},
        {"batch_records", "批次紀錄"},
        {"no_batch_records", "尚無批次紀錄"},
        {"batch_no_prefix", "第 "},
        {"batch_no_suffix", " 批"},
        {"batch_quantity", "批次數量"},
        {"ng_quantity_label", "不良數"},
        {"good_quantity", "良品數"},
        {"start_time", "開始時間"},
        {"complete_time", "完成時間"},
        {"operator_label", "人員"},
        {"edit_batch", "修正批次"},
        {"temp_close_process", "暫時結案此製程"},
        {"process_all_completed", "此製程已全部完成"},
        {"process_temp_closed", "{process} 已暫時結案"},
        {"status_completed", "已完成"},
        {"status_machining", "加工中"},
        {"material_qty_confirm_title", "備料數量確認"},
        {"batch_material_quantity", "本次備料數量"},
        {"max_available", "最多可備"},
        {"confirm_material_qty_and_complete", "確認備料數量並完成"},
        {"material_qty_processing", "處理中…"},
        {"force_close_job", "強制結案"},
        {"undo_force_close_job", "取消強制結案"},
        {"force_closed_status", "已強制結案"},
        {"confirm_force_close_job", "確定要強制結案這張製令嗎？"},
        {"force_close_failed", "強制結案失敗"},
        {"force_close_no_permission", "沒有強制結案的權限"},
        {"job_already_force_closed", "此製令已強制結案"},
        {"job_not_force_closed", "此製令沒有強制結案"},
        {"close_barcode_force_title", "已強制結案，請掃描條碼"},
        {"close_barcode_temp_title", "已暫時結案，請掃描條碼"},
        {"close_dialog", "關閉"},
        {"confirm_undo_force_close_job", "確定要取消這張製令的強制結案嗎？"},
        {"undo_force_close_success", "已取消強制結案"},
        {"undo_force_close_failed", "取消強制結案失敗"},
        {"temp_close_process_confirm", "確定要暫時結案此製程嗎？"},
        {"temp_close_process_failed", "暫時結案失敗"},
        {"confirm_material_qty_message", "確認本次備料數量為 {qty} PCS？"},
        {"material_qty_success", "備料數量已確認"},
        {"material_qty_failed", "備料數量確認失敗"},
        {"material_qty_invalid", "請輸入大於 0 的整數"},
        {"setup_confirm", "確認"},
        {"edit_batch_quantity", "加工數量"},
        {"edit_batch_ng_quantity", "不良數量"},
        {"confirm_edit_batch", "確認修正"},
        {"processing_qty_must_positive", "加工數量必須大於 0"},
        {"ng_must_not_negative", "不良數量不可為負數"},
        {"ng_exceeds_processed", "不良數量不可大於加工數量"},
        {"edit_completed", "修正完成"},
        {"edit_failed", "修正失敗"},
        {"process", "製程"},
        {"add_process", "新增製程"},
        {"system_connection_failed", "系統連線失敗"},
        {"language_load_failed", "語系載入失敗，請下拉重新整理"},
        {"drawing_no", "圖號"},
        {"search", "查詢"},
        {"searching", "查詢中…"},
        {"search_result_count", "共找到 {count} 筆製令"},
        {"drawing_not_found", "查無符合的製令"},
        {"search_failed", "查詢失敗"},
        {"created_date", "建立日期"},
        {"delete_job", "刪除製令"},
        {"confirm_delete_job", "確定要刪除這張製令嗎？刪除後無法復原。"},
        {"delete_success", "製令已刪除"},
        {"delete_failed", "刪除失敗"},
        {"delete_no_permission", "沒有刪除製令的權限"},
        {"records_title", "製令紀錄"},
        {"process_material", "備料"},
        {"records_material_desc", "查看尚在備料的製令"},
        {"process_lathe", "車床"},
        {"records_lathe_desc", "查看含車床製程的製令"},
        {"process_mill", "銑床"},
        {"records_mill_desc", "查看含銑床製程的製令"},
        {"process_offline", "線下製程"},
        {"records_offline_desc", "查看含線下製程的製令"},
        {"records_completed", "已完成製令"},
        {"records_completed_desc", "查看已完成或已結案的製令"},
        {"records_active", "進行中"},
        {"records_count_prefix", "共"},
        {"records_count_suffix", "筆"},
        {"records_no_completed", "尚無已完成的製令"},
        {"records_no_active", "目前沒有進行中的製令"},
        {"process_completed", "已完成製程"},
        {"all_process_done", "全部製程已完成"},
        {"completed_time", "完成時間："},
        {"current_process", "目前製程："},
        {"not_started", "尚未開始"},
    };
    for (const auto& [key, text] : rows) {
        // Adds to the language's table or creates it, replacing only the keys listed above; texts
        // put there earlier under other keys remain.
        texts["zh-TW"][key] = text;
    }
}

} // namespace

// Seeds everything the job routes start with. Orders and texts do not depend on each other, but
// the two text calls do: the creation texts come last and win for the keys both tables share.
void seedJobs(DevState& state)
{
    seedJobOrders(state);
    seedJobTexts(state.texts);
    seedJobCreationTexts(state.texts);
}

} // namespace devserver
