/*
 * Writes the Traditional Chinese labels and refusal messages of the setup screens into the shared
 * text table under `zh-TW`. The keys include the ones that `startSample` and `completeSample`
 * answer, so a refusal has a text to show.
 */
#include "seed.h"

#include <utility>

namespace devserver {

void seedSetupTexts(Json& texts)
{
    // A key must match its use in the code letter by letter, since nothing here checks it. `{n}`
    // in `setup_stage_n_done` is stored as it stands; whoever shows the text puts the stage number
    // in.
    const std::pair<const char*, const char*> rows[] = {
        {"module_setup", "架機"},
        {"module_setup_desc", "選擇架機模式、分段架機與打樣"},
        {"setup_scan_barcode", "掃描製令條碼"},
        {"setup_control_no_not_found", "找不到此管制編號"},
        {"setup_active_jobs", "架機中的製令"},
        {"setup_recent_jobs", "最近的架機"},
        {"setup_no_active", "目前沒有架機中的製令"},
        {"setup_no_recent", "沒有最近的架機紀錄"},
        {"setup_choose_mode", "請選擇架機模式"},
        {"setup_mode_production", "分段架機"},
        {"setup_total_stages", "架機段數"},
        {"setup_erp_qty", "製令數量"},
        {"setup_select_machine", "請選擇機台"},
        {"setup_machine_not_selected", "尚未選擇機台"},
        {"setup_kind_lathe", "車床"},
        {"setup_kind_mill", "銑床"},
        {"setup_start", "開始架機"},
        {"setup_complete", "完成架機"},
        {"setup_confirm", "確認"},
        {"edit_stage_count", "修改段數"},
        {"prod_piece_time", "單件工時"},
        {"prod_piece_time_short", "單件"},
        {"prod_seconds_unit", "秒"},
        {"setup_piece_time_required", "請輸入正確的單件工時"},
        {"setup_piece_time_locked", "此段單件工時已鎖定"},
        {"setup_save_piece_time", "儲存工時"},
        {"production_piece_time_missing", "尚未設定單件工時"},
        {"setup_stage_n_done", "第 {n} 段架機完成"},
        {"setup_stopped_temp_close", "暫停結案"},
        {"setup_force_closed", "強制結案"},
        {"setup_cancel", "取消"},
        {"setup_no_edit_stage_count", "您沒有修改段數的權限"},
        {"setup_job_force_closed", "此製令已強制結案"},
        {"setup_not_production", "此製令不是分段架機"},
        {"setup_no_pending_stage", "沒有待架機的段"},
        {"setup_stage_count_invalid", "段數不正確"},
        {"setup_piece_time_no_permission", "您沒有修改單件工時的權限"},
        {"setup_no_permission", "您沒有架機權限"},
        {"setup_mode_locked", "架機模式已設定"},
        {"setup_elapsed", "架機時間"},
        {"home_lists_failed", "清單載入失敗"},
        {"home_lists_retry", "重新載入"},
        {"scan_control_no", "輸入或掃描管制編號"},
        {"prod_ask_has_ng", "這次有不良品嗎？"},
        {"prod_ask_has_ng_hint", "有不良品時請先登錄 NG 數量"},
        {"prod_no_ng", "沒有不良品"},
        {"prod_has_ng", "有不良品"},
        {"machine_MILL_02", "二號銑床"},
        {"setup_duration_total", "打樣總時間"},
        {"setup_finished", "打樣完成"},
        {"setup_ng_other_note", "其他原因說明"},
        {"setup_ng_reason_required", "請選擇 NG 原因"},
        {"setup_ng_note_required", "請填寫其他原因說明"},
        {"setup_not_sample", "此製令不是打樣"},
        {"setup_sample_already_done", "此製令已完成打樣"},
        {"setup_no_active_sample", "沒有進行中的打樣"},
        {"setup_already_active", "此製令已在架機中"},
    };
    // Assignment replaces a text already there, while `seedStatsTexts` keeps what it finds.
    // `prod_piece_time_short` is in both tables with different texts, and so this one's remains
    // whichever of the two is seeded first.
    for (const auto& [key, text] : rows) {
        texts["zh-TW"][key] = text;
    }
}

} // namespace devserver
