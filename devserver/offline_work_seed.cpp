/*
 * Seeds three orders for the off-line work screens, together with some Chinese texts for them. The
 * small builders give steps, batches and orders their shared JSON shape, and seedOfflineWork
 * combines them and writes the result into the state's `jobs` and `texts`. Between them the orders
 * cover finished, running and unstarted steps. Batch times are set relative to the moment of
 * seeding, so the data looks recent at each start.
 */
#include "local_time.h"
#include "seed.h"

namespace devserver {

namespace {

// `status_code` and `status` get the same text. The good quantity is derived, so 50 processed with
// 2 NG gives 48.
Json step(int id, int order, const char* name, const char* code, const char* status, int processed, int ng,
          Json batches = Json::array(), const char* label = "")
{
    Json entry{{"id", id},
               {"process_order", order},
               {"process_name", name},
               {"process_code", code},
               {"process_label", label},
               {"status_code", status},
               {"status", status},
               {"processed_qty", processed},
               {"ng_qty", ng},
               {"setup_ng_qty", 0},
               {"good_qty", processed - ng},
               {"batches", std::move(batches)},
               {"has_active_batch", false},
               {"default_vendor", ""}};
    // Reads the batches back from `entry` because the parameter has been moved from. The flag is
    // derived here, so a step cannot claim an active batch that its list lacks.
    for (const Json& one : entry["batches"]) {
        if (one["status_code"] == "進行中") {
            entry["has_active_batch"] = true;
        }
    }
    return entry;
}

// A finished first batch that began 30 hours before seeding and ended 26 hours before it, so it
// ran for 4 hours. `processId` must be the id of the step that holds the batch.
Json doneBatch(int id, int processId, int planned, int ng, const char* by)
{
    return Json{{"id", id},
                {"job_process_id", processId},
                {"batch_no", "1"},
                {"status_code", "已完成"},
                {"status", "已完成"},
                {"planned_qty", planned},
                {"ng_qty", ng},
                {"good_qty", planned - ng},
                {"started_at", localTimeAgo(30 * 60 * 60)},
                {"started_by", by},
                {"completed_at", localTimeAgo(26 * 60 * 60)},
                {"completed_by", by}};
}

// The current process and its code are passed in, not worked out from `processes`, so keep them in
// line with the first unfinished step when editing an order.
Json order(int id, const char* controlNo, const char* drawingNo, int quantity, const char* current,
           const char* currentCode, int ageDays, Json processes)
{
    return Json{{"job",
                 {{"id", id},
                  {"control_no", controlNo},
                  {"drawing_no", drawingNo},
                  {"quantity", quantity},
                  {"setup_ng_qty", 0},
                  {"current_process", current},
                  {"current_process_code", currentCode},
                  {"status", "生產中"},
                  {"created_at", createdDaysAgo(ageDays)}}},
                {"processes", std::move(processes)}};
}

// Texts of the off-line screen that the client has no built-in text for.
void seedOfflineTexts(Json& texts)
{
    const std::pair<const char*, const char*> rows[] = {
        {"prod_ask_has_ng", "本批是否有 NG？"},
        {"prod_ask_has_ng_hint", "結束前請確認本批是否有不良品"},
        {"prod_no_ng", "沒有 NG"},
        {"prod_has_ng", "有 NG"},
        {"temp_close_process_success", "已暫時結案此製程"},
        {"force_close_success", "製令已強制結案"},
    };
    // Only the "zh-TW" table is written, and a text already there under one of these keys is
    // replaced.
    for (const auto& [key, text] : rows) {
        texts["zh-TW"][key] = text;
    }
}

} // namespace

void seedOfflineWork(DevState& state)
{
    seedOfflineTexts(state.texts);
    // Each order is stored under its own control number, so the key and the second argument of
    // order() must stay the same; an entry already there is replaced. The ids are linked by hand:
    // step 3012 of order 301 holds batch 7012, which names 3012 as its process.
    Json& jobs = state.jobs;

    // Area 2: the lathe is done, discharge machining, tapping and deburring follow.
    jobs["JC20261110-031"] = order(
        301, "JC20261110-031", "DWG-6610-D", 50, "放電", "A40", 3,
        Json::array(
            {step(3011, 1, "材料", "材料", "已完成", 50, 0, Json::array({doneBatch(7011, 3011, 50, 0, "林美玲")})),
             step(3012, 2, "車床", "A01", "已完成", 50, 2, Json::array({doneBatch(7012, 3012, 50, 2, "Budi Santoso")})),
             step(3013, 3, "放電加工", "A40", "未開始", 0, 0), step(3014, 4, "攻牙", "A50", "未開始", 0, 0),
             step(3015, 5, "修整", "B12", "未開始", 0, 0, Json::array(), "去毛邊"),
             step(3016, 6, "包裝", "C01", "未開始", 0, 0)}));

    // Area 2: a discharge batch running since three hours before the stand-in started.
    Json running{{"id", 7023},
                 {"job_process_id", 3023},
                 {"batch_no", "1"},
                 {"status_code", "進行中"},
                 {"status", "進行中"},
                 {"planned_qty", 20},
                 {"ng_qty", nullptr},
                 {"good_qty", nullptr},
                 {"started_at", localTimeAgo(3 * 60 * 60)},
                 {"started_by", "Budi Santoso"},
                 {"completed_at", nullptr},
                 {"completed_by", nullptr}};
    // Step 3023 gets the running batch, which turns its `has_active_batch` on. Its processed
    // quantity stays 0 and the batch's NG and good quantities are null, as nothing has been
    // reported yet.
    jobs["JC20261110-032"] = order(
        302, "JC20261110-032", "DWG-6620-E", 40, "放電", "A40", 3,
        Json::array(
            {step(3021, 1, "材料", "材料", "已完成", 40, 0, Json::array({doneBatch(7021, 3021, 40, 0, "林美玲")})),
             step(3022, 2, "車床", "A01", "已完成", 40, 0, Json::array({doneBatch(7022, 3022, 40, 0, "Budi Santoso")})),
             step(3023, 3, "放電加工", "A40", "進行中", 0, 0, Json::array({running})),
             step(3024, 4, "攻牙", "A50", "未開始", 0, 0)}));

    // Area 1: material to confirm, an outsourced grinding, then chamfering, which is area 2's.
    jobs["JC20261110-033"] = order(
        303, "JC20261110-033", "DWG-6630-F", 120, "材料", "材料", 0,
        Json::array({step(3031, 1, "材料", "材料", "未開始", 0, 0), step(3032, 2, "委外研磨", "C20", "未開始", 0, 0),
                     step(3033, 3, "倒角", "B03", "未開始", 0, 0), step(3034, 4, "包裝", "C01", "未開始", 0, 0)}));
}

} // namespace devserver
