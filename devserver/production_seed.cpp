#include "local_time.h"
#include "production_run_work.h"
#include "seed.h"

#include <algorithm>
#include <string>
#include <utility>

namespace devserver {

namespace {

// The piece time a stage was set up with (0: none was entered, and it may still be), on its setup
// stage, which production reads, and on the production stage.
void setPieceTime(DevState& state, const char* controlNo, long long stageNo, long long pieceSeconds)
{
    for (const char* side : {"setup", "production"}) {
        for (Json& stage : state.machineWork[controlNo][side]["stages"]) {
            if (stage.value("stage_no", 0LL) == stageNo) {
                stage["piece_seconds"] = pieceSeconds;
                if (pieceSeconds < 1) {
                    stage["piece_seconds_locked"] = false;
                }
            }
        }
    }
}

// A stage set up the day before that has produced nothing yet; what it can make follows from the
// stage before it. The order's stage count and its setup grow to hold it.
void addStage(DevState& state, const char* controlNo, long long stageNo, const char* machine)
{
    Json& count = state.machineWork[controlNo]["setup"]["workflow"]["total_stages"];
    count = std::max(count.is_number_integer() ? count.get<long long>() : 0LL, stageNo);
    state.machineWork[controlNo]["setup"]["stages"].push_back(completedSetupStage(
        static_cast<int>(stageNo),
        state.machineWork[controlNo]["production"]["stages"][0]["active_run"].value("id", 0) + 200, machine));
    state.machineWork[controlNo]["production"]["stages"].push_back(Json{{"stage_no", stageNo},
                                                                        {"production_status", "pending"},
                                                                        {"machine_no", machine},
                                                                        {"machine_label", ""},
                                                                        {"good_qty", 0},
                                                                        {"ng_qty", 0},
                                                                        {"available_qty", 0},
                                                                        {"processed_qty", 0},
                                                                        {"is_overdue", false}});
}

// A run of the order's first stage that ended yesterday with every piece good, on an order
// that doubles to hold it: the running run makes the rest.
void addEarlierRun(DevState& state, const char* controlNo, long long runId, long long pieces)
{
    Json& order = state.jobs[controlNo];
    const long long quantity = order["job"].value("quantity", 0LL) + pieces;
    order["job"]["quantity"] = quantity;
    order["processes"][0]["processed_qty"] = quantity;
    order["processes"][0]["good_qty"] = quantity;
    Json& stage = state.machineWork[controlNo]["production"]["stages"][0];
    const Json running = stage["active_run"];
    const long long startedAgo = 26 * 60 * 60;
    stage["completed_runs"] = Json::array({Json{{"id", runId},
                                                {"stage_no", 1},
                                                {"machine_no", running["machine_no"]},
                                                {"machine_label", ""},
                                                {"operator_name", running["operator_name"]},
                                                {"started_by_name", running["operator_name"]},
                                                {"completed_by_name", running["operator_name"]},
                                                {"start_at", localTimeAgo(startedAgo)},
                                                {"completed_at", localTimeAgo(startedAgo - pieces * 90)},
                                                {"end_at", localTimeAgo(startedAgo - pieces * 90)},
                                                {"duration_seconds", pieces * 90},
                                                {"duration_minutes", pieces * 90 / 60},
                                                {"mold_qty", 1},
                                                {"planned_qty", pieces},
                                                {"processed_qty", pieces},
                                                {"good_qty", pieces},
                                                {"ng_qty", 0},
                                                {"status", "completed"},
                                                {"qty_modified", false},
                                                {"qty_audits", Json::array()}}});
}

void seedStages(DevState& state)
{
    // Stage 1 set up with 79 pieces to make and three finished runs, its lathe stopped by a
    // fault; stage 2 is being set up, stage 3 not yet.
    setPieceTime(state, "JC20261102-021", 1, 125);
    setPieceTime(state, "JC20261102-021", 2, 0);
    setPieceTime(state, "JC20261102-021", 3, 0);
    // Everything made: nothing is left to start.
    setPieceTime(state, "JC20261028-011", 1, 90);
    setPieceTime(state, "JC20261028-011", 2, 90);
    for (const char* running : {"JC20261105-031", "JC20261105-032", "JC20261105-033", "JC20261105-034"}) {
        setPieceTime(state, running, 1, 90);
    }
    // Second stages: one set up on a free lathe, ready to start on what the first stage's earlier
    // run made good; one set up on a mill without a piece time, which cannot start until one is
    // entered.
    addEarlierRun(state, "JC20261105-033", 600, 40);
    addEarlierRun(state, "JC20261105-034", 598, 80);
    addStage(state, "JC20261105-033", 2, "LATHE_09");
    setPieceTime(state, "JC20261105-033", 2, 80);
    addStage(state, "JC20261105-032", 2, "MILL_05");
    setPieceTime(state, "JC20261105-032", 2, 0);
}

// NG already registered on the runs of JC20261105-034: two its registrars may still void, one
// voided (the server zeroes its quantity and keeps the one to show), and one of yesterday's run
// that is no longer voidable. Each was registered while its run ran.
void seedNgRecords(DevState& state)
{
    const auto record = [](long long id, long long runId, const char* reason, long long quantity, const char* by,
                           long long secondsAgo, bool voidable) {
        return Json{{"id", id},
                    {"production_run_id", runId},
                    {"stage_no", 1},
                    {"option_name", reason},
                    {"quantity", quantity},
                    {"display_quantity", quantity},
                    {"note", ""},
                    {"is_voided", false},
                    {"can_void", voidable},
                    {"machine_no", "MILL_03"},
                    {"created_by_name", by},
                    {"created_at", localTimeAgo(secondsAgo)}};
    };
    Json records = Json::array({record(951, 604, "刮傷", 2, "Budi Santoso", 45 * 60, true),
                                record(952, 604, "毛邊", 1, "林美玲", 35 * 60, true),
                                record(953, 604, "崩牙", 3, "Budi Santoso", 30 * 60, true),
                                record(954, 598, "刮傷", 1, "Nguyễn Văn An", 25 * 60 * 60, false)});
    markNgVoided(records[2], "林美玲", localTimeAgo(28 * 60), "");
    records[2]["can_void"] = false;
    state.machineWork["JC20261105-034"]["production"]["ng_records"] = records;
}

// The running orders' runs as the run screen shows them: 80 pieces of 90 s each, one mould.
// The mill order past its expected end by 14 minutes was paused twice for abnormal reasons; the
// one on MILL_03, whose mill has an active fault, is paused by it.
void seedRuns(DevState& state)
{
    for (const char* running : {"JC20261105-031", "JC20261105-032", "JC20261105-033", "JC20261105-034"}) {
        Json& run = state.machineWork[running]["production"]["stages"][0]["active_run"];
        run["planned_qty"] = 80;
        run["mold_qty"] = 1;
        run["piece_seconds"] = 90;
        run["started_by_name"] = run["operator_name"];
        run["abnormal_pauses"] = Json::array();
        run["abnormal_pause_count"] = 0;
    }
    Json& paused = state.machineWork["JC20261105-032"]["production"]["stages"][0]["active_run"];
    const auto pause = [&state, &paused](const char* reason, const char* note, long long agoSeconds, long long seconds,
                                         const char* by) {
        paused["abnormal_pauses"].push_back(Json{{"abnormal_id", state.nextAbnormalId++},
                                                 {"run_id", paused["id"]},
                                                 {"reason_code", reason},
                                                 {"note", note},
                                                 {"paused_at", localTimeAgo(agoSeconds)},
                                                 {"resumed_at", localTimeAgo(agoSeconds - seconds)},
                                                 {"wall_pause_seconds", seconds},
                                                 {"effective_pause_seconds", seconds},
                                                 {"started_by_name", by},
                                                 {"resumed_by_name", by},
                                                 {"resume_note", ""},
                                                 {"status", "resumed"},
                                                 {"is_open", false},
                                                 {"request_id", ""},
                                                 {"resume_request_id", ""}});
    };
    pause("insert_replacement", "", 100 * 60, 12 * 60, "Budi Santoso");
    pause("other", "等待品保確認首件", 50 * 60, 7 * 60, "林美玲");
    paused["abnormal_pause_count"] = paused["abnormal_pauses"].size();
    // Started 50 minutes ago, stopped by the fault for the last 20.
    Json& faulted = state.machineWork["JC20261105-034"]["production"]["stages"][0]["active_run"];
    faulted["start_at"] = localTimeAgo(50 * 60);
    faulted["expected_end_at"] = localTimeAgo(-70 * 60);
    pauseProductionRunForFault(state, "MILL_03");
    faulted["current_pause_started_at"] = localTimeAgo(20 * 60);
    faulted["fault_pauses"][0]["paused_at"] = faulted["current_pause_started_at"];
}

void seedProductionTexts(Json& texts)
{
    const std::pair<const char*, const char*> rows[] = {
        {"prod_scan_barcode", "掃描製令條碼"},
        {"prod_enter_control_no", "輸入管制編號"},
        {"prod_query", "查詢"},
        {"prod_querying", "查詢中…"},
        {"prod_control_no_not_found", "找不到此管制編號"},
        {"prod_active_jobs", "生產中的製令"},
        {"prod_recent_jobs", "最近的生產"},
        {"prod_no_active", "目前沒有生產中的製令"},
        {"prod_no_recent", "沒有最近的生產紀錄"},
        {"prod_cannot_edit_stages", "生產段數依架機段數，此處不能修改"},
        {"prod_setup_label", "架機"},
        {"prod_production_label", "生產"},
        {"prod_setup_done", "架機完成"},
        {"prod_completed", "生產完成"},
        {"prod_operating_stage", "作業段"},
        {"prod_completed_batches", "已完成的批次"},
        {"prod_continue_session", "繼續生產"},
        {"prod_cannot_run_setup_incomplete", "此段尚未架機完成，不能生產"},
        {"prod_no_available_qty", "沒有可生產數量"},
        {"prod_mold_qty", "一模幾件"},
        {"prod_planned_qty", "預計生產數量"},
        {"prod_start", "開始生產"},
        {"prod_already_active", "此段已在生產中"},
        {"prod_processed", "加工數量"},
        {"prod_original_processed", "原加工數量"},
        {"prod_new_processed", "新加工數量"},
        {"prod_complete_qty", "加工數量"},
        {"prod_complete_good", "良品數量"},
        {"prod_edit_qty_reason", "修正原因"},
        {"prod_edit_qty_confirm", "確定要修正這一批的數量嗎？"},
        {"prod_qty_invalid", "請輸入 0 以上的整數"},
        {"prod_qty_exceeds_available", "超過可生產數量"},
        {"prod_ng_exceeds_processed", "加工數量不能少於不良數量"},
        {"prod_qty_reason_required", "請填寫修正原因"},
        {"prod_qty_no_permission", "沒有修正數量的權限"},
        {"prod_save_failed", "儲存失敗，請再試一次"},
        {"setup_refresh_failed", "已送出，但重新讀取狀態失敗"},
        {"edit_production_ng", "修改生產 NG"},
        {"prod_ng_edit_no_permission", "沒有修改生產 NG 的權限"},
        {"ng_not_registered", "未登錄 NG"},
        {"void_ng", "作廢"},
        {"ng_void_confirm", "確定作廢這筆 NG？"},
        {"ng_void_deduct_hint", "作廢後，這些數量不再計入 NG。"},
        {"ng_voided", "已作廢"},
        {"ng_void_success", "已作廢"},
        {"ng_void_no_permission", "沒有作廢的權限"},
        {"ng_already_voided", "這筆 NG 已作廢"},
        {"dialog_cancel", "取消"},
        {"prod_no_active_run", "此段目前沒有進行中的生產"},
        {"prod_status_now", "目前狀態"},
        {"prod_status_due", "已到預計完成時間"},
        {"prod_status_past_expected", "已超過預計完成 {n} 分鐘"},
        {"prod_status_delay", "延遲 {n} 分鐘"},
        {"prod_status_overdue", "嚴重逾時 {n} 分鐘"},
        {"prod_complete", "完成生產"},
        {"prod_process_finished", "此製程的生產已全部完成"},
        {"prod_stage_n_done", "第 {n} 段生產完成"},
        {"prod_run_finished", "本批生產完成"},
        {"prod_abnormal_confirm_resume", "確定結束異常暫停並繼續生產？"},
        {"prod_abnormal_no_permission", "沒有異常暫停的權限"},
    };
    for (const auto& [key, text] : rows) {
        texts["zh-TW"][key] = text;
    }
}

} // namespace

void seedProduction(DevState& state)
{
    seedStages(state);
    seedNgRecords(state);
    seedRuns(state);
    seedProductionTexts(state.texts);
    seedProductionAbnormal(state);
}

} // namespace devserver
