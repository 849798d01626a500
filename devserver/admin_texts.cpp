/*
 * Fills in zh-TW interface texts under their message keys, for the language data that the server
 * keeps in memory. A fixed table of key and text pairs is walked once, and a pair is written only
 * when its key is still absent, so texts already loaded win over this table and a second run
 * changes nothing.
 */
#include "admin_texts.h"

#include <utility>

namespace devserver {

void seedAdminTexts(Json& texts)
{
    // Placeholders such as {year} and {n} are stored as they stand; nothing here fills them in.
    // The same wording may appear under two keys, as 啟用 does for admin_machine_active and
    // admin_enable, so that each place can be reworded alone.
    static const std::pair<const char*, const char*> rows[] = {
        {"machine_qr", "機台 QR"},
        {"machine_kind_lathe", "車床"},
        {"machine_kind_mill", "銑床"},
        {"machine_kind_drill", "鑽床"},
        {"machine_kind_other", "其他機台"},
        {"admin_machine_kind", "機台類型"},
        {"admin_machine_active", "啟用"},
        {"admin_machine_code_required", "請輸入機台代碼"},
        {"admin_machine_code_exists", "機台代碼已存在"},
        {"admin_machine_code_invalid", "機台代碼只能使用英數字、_ 與 -"},
        {"admin_machine_created", "已新增機台"},
        {"admin_save", "儲存"},
        {"admin_enable", "啟用"},
        {"admin_disable", "停用"},
        {"admin_role", "角色"},
        {"user_language", "使用語言"},
        {"admin_status_ok", "正常"},
        {"admin_status_error", "異常"},
        {"admin_status_offline", "離線"},
        {"admin_app_version", "程式版本"},
        {"admin_build", "建置日期"},
        {"admin_platform", "平台"},
        {"admin_platform_windows", "Windows"},
        {"admin_logged_in", "登入帳號"},
        {"admin_connection", "連線狀態"},
        {"admin_gateway", "閘道"},
        {"admin_nas_api", "資料服務"},
        {"admin_db", "資料庫"},
        {"admin_last_api", "最後成功連線"},
        {"admin_calendar", "行事曆資料"},
        {"admin_synced", "已同步"},
        {"admin_not_synced", "尚未同步"},
        {"admin_last_sync", "最後同步"},
        {"admin_calendar_missing", "{year} 年行事曆尚未建立"},
        {"health_db_failed", "資料庫連線異常"},
        {"health_forbidden", "沒有權限讀取"},
        {"health_unauthorized", "請重新登入"},
        {"qr_personal_use_only", "本人使用，請勿外借"},
        {"employee_login_qr", "登入 QR"},
        {"occupancy_manage_desc", "列出目前占用機台的架機、打樣、生產與故障紀錄；勾選卡住的紀錄後清除。"},
        {"occupancy_manage_count", "共 {n} 筆"},
        {"occupancy_manage_refresh", "重新整理"},
        {"occupancy_manage_empty", "目前沒有占用中的機台"},
        {"occupancy_clear_selected", "清除勾選"},
        {"occupancy_clear_select_required", "請先勾選要清除的紀錄"},
        {"occupancy_clear_confirm_title", "確認清除占用"},
        {"occupancy_clear_confirm_body", "以下紀錄將被結束："},
        {"occupancy_clear_confirm_effect", "清除後機台會釋放，可重新開始作業。"},
        {"occupancy_clear_confirm_action", "確認清除"},
        {"occupancy_clear_default_reason", "管理者清除卡住的占用"},
        {"occupancy_clear_done", "已清除 {n} 筆"},
        {"occupancy_clear_failed", "清除失敗"},
        {"occupancy_clear_fault_hint", "故障紀錄：清除後故障視為排除"},
        {"occupancy_manage_no_permission", "沒有機台占用管理權限"},
        {"occupancy_run_not_active", "此紀錄已不在進行中"},
    };
    // Indexing with "zh-TW" creates that language when it is absent, so an empty `texts` works
    // too. If admin_save is already present with another wording, contains() is true and that
    // wording stays; other languages are left untouched.
    for (const auto& [key, text] : rows) {
        if (!texts["zh-TW"].contains(key)) {
            texts["zh-TW"][key] = text;
        }
    }
}

} // namespace devserver
