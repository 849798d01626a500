#include "seed.h"

#include <string>
#include <utility>

namespace devserver {

namespace {

// What the server knows of a production stage from its setup: whether the stage was set up and
// its piece time (0: none was entered).
void setUp(DevState& state, const char* controlNo, long long stageNo, bool setupCompleted, long long pieceSeconds)
{
    for (Json& stage : state.machineWork[controlNo]["production"]["stages"]) {
        if (stage.value("stage_no", 0LL) == stageNo) {
            stage["setup_completed"] = setupCompleted;
            stage["setup_status"] = setupCompleted ? "completed" : "in_progress";
            stage["piece_seconds"] = pieceSeconds;
        }
    }
}

// A stage that has produced nothing yet, with the whole order to make.
void addStage(DevState& state, const char* controlNo, long long stageNo, const char* machine)
{
    state.machineWork[controlNo]["production"]["stages"].push_back(Json{{"stage_no", stageNo},
                                                                        {"production_status", "pending"},
                                                                        {"machine_no", machine},
                                                                        {"machine_label", ""},
                                                                        {"good_qty", 0},
                                                                        {"ng_qty", 0},
                                                                        {"available_qty", 80},
                                                                        {"processed_qty", 0},
                                                                        {"is_overdue", false}});
}

void seedStages(DevState& state)
{
    // Stage 1 set up with 79 pieces to make and three finished runs, its lathe stopped by a
    // fault; stage 2 is being set up, stage 3 not yet.
    setUp(state, "JC20261102-021", 1, true, 125);
    setUp(state, "JC20261102-021", 2, false, 0);
    setUp(state, "JC20261102-021", 3, false, 0);
    state.machineWork["JC20261102-021"]["production"]["stages"][2]["setup_status"] = "pending";
    // Everything made: nothing is left to start.
    setUp(state, "JC20261028-011", 1, true, 90);
    setUp(state, "JC20261028-011", 2, true, 90);
    for (const char* running : {"JC20261105-031", "JC20261105-032", "JC20261105-033", "JC20261105-034"}) {
        setUp(state, running, 1, true, 90);
    }
    // Second stages: one set up on a free lathe, ready to start; one set up on a mill without a
    // piece time, which cannot start until one is entered.
    addStage(state, "JC20261105-033", 2, "LATHE_02");
    setUp(state, "JC20261105-033", 2, true, 80);
    addStage(state, "JC20261105-032", 2, "MILL_05");
    setUp(state, "JC20261105-032", 2, true, 0);
}

void seedTexts(Json& texts)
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
    };
    for (const auto& [key, text] : rows) {
        texts["zh-TW"][key] = text;
    }
}

} // namespace

void seedProduction(DevState& state)
{
    seedStages(state);
    seedTexts(state.texts);
    seedProductionAbnormal(state);
}

} // namespace devserver
