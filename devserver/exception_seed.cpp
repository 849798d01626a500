#include "local_time.h"
#include "seed.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace devserver {

namespace {

std::string stamp(int year, int month, int day, const char* time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %s", year, month, day, time);
    return text;
}

// The "YYYY-MM-DD HH:MM" stamps at one time of day: today, the first of this month and the
// 15th of last month, so that the summary's figures always have something to count.
struct SeedDays {
    std::string today;
    std::string earlierThisMonth;
    std::string lastMonth;
};

SeedDays seedDays(const char* time)
{
    const std::tm today = localCalendar();
    const int year = today.tm_year + 1900;
    const int month = today.tm_mon + 1;
    return {stamp(year, month, today.tm_mday, time), stamp(year, month, 1, time),
            month == 1 ? stamp(year - 1, 12, 15, time) : stamp(year, month - 1, 15, time)};
}

Json run(int id, const char* status, const char* machine, const Json& label, const Json& person, const std::string& at)
{
    return Json{{"id", id},
                {"status", status},
                {"machine_no", machine},
                {"machine_label", label},
                {"started_by_name", person},
                {"start_at", at}};
}

Json record(const char* type, int id, const char* drawing, const char* control, int stage, const char* machine,
            const char* reason, int quantity, const char* person, const std::string& at)
{
    return Json{{"id", id},
                {"ng_type", type},
                {"drawing_no", drawing},
                {"control_no", control},
                {"erp_qty", 500},
                {"process_label", type == std::string("setup") ? "車削（A01）" : "銑削（A02）"},
                {"erp_process_name", type == std::string("setup") ? "車削" : "銑削"},
                {"total_stages", 3},
                {"stage_no", stage},
                {"machine_no", machine},
                {"machine_label", nullptr},
                {"option_name", reason},
                {"quantity", quantity},
                {"is_voided", false},
                {"display_quantity", nullptr},
                {"voided_quantity", nullptr},
                {"voided_by_name", nullptr},
                {"voided_at", nullptr},
                {"void_reason", nullptr},
                {"created_by_name", person},
                {"operator_name", person},
                {"created_at", at},
                {"note", ""},
                {"audits", Json::array()}};
}

void seedRecords(DevState& state)
{
    const SeedDays morning = seedDays("08:40");
    const SeedDays noon = seedDays("12:15");
    const SeedDays afternoon = seedDays("15:30");
    Json setupToday =
        record("setup", 101, "D-1001", "C240101", 1, "LATHE_01", "尺寸不良", 2, "Budi Santoso", morning.today);
    setupToday["setup_run"] = run(31, "進行中", "LATHE_01", nullptr, "Budi Santoso", morning.today);
    Json sampleToday = record("setup", 102, "D-1001", "C240101", 2, "LATHE_01", "刮傷", 1, "Budi Santoso", noon.today);
    sampleToday["setup_run"] = run(31, "已完成", "LATHE_01", nullptr, "Budi Santoso", morning.today);
    sampleToday["sample_run"] = run(7, "進行中", "LATHE_01", nullptr, Json(), noon.today);
    sampleToday["sample_run"]["operator_name"] = "王大同";
    Json setupVoided =
        record("setup", 103, "D-2002", "C240102", 1, "MILL_02", "毛邊", 3, "Budi Santoso", morning.earlierThisMonth);
    setupVoided["setup_run"] = run(32, "已完成", "MILL_02", "二號銑床", "Budi Santoso", morning.earlierThisMonth);
    markNgVoided(setupVoided, "林美玲", afternoon.earlierThisMonth, "重複登錄");
    Json setupOld =
        record("setup", 104, "D-3003", "C240103", 1, "LATHE_03", "尺寸不良", 4, "王大同", morning.lastMonth);
    setupOld["setup_run"] = run(33, "已完成", "LATHE_03", nullptr, "王大同", morning.lastMonth);

    Json productionToday =
        record("production", 201, "D-1001", "C240101", 3, "MILL_05", "刮傷", 5, "Nguyễn Văn An", afternoon.today);
    productionToday["production_run"] = run(88, "生產中", "MILL_05", nullptr, "Nguyễn Văn An", morning.today);
    Json productionCorrected =
        record("production", 202, "D-2002", "C240102", 2, "MILL_05", "毛邊", 3, "Nguyễn Văn An", noon.earlierThisMonth);
    productionCorrected["production_run"] =
        run(87, "已完成", "MILL_05", "五號銑床", "Nguyễn Văn An", morning.earlierThisMonth);
    productionCorrected["note"] = "複檢後更正";
    productionCorrected["audits"] = Json::array({Json{{"old_quantity", 5},
                                                      {"new_quantity", 4},
                                                      {"changed_at", afternoon.earlierThisMonth},
                                                      {"changed_by_name", "林美玲"}},
                                                 Json{{"old_quantity", 4},
                                                      {"new_quantity", 3},
                                                      {"changed_at", afternoon.earlierThisMonth},
                                                      {"changed_by_name", nullptr}}});
    Json productionVoided =
        record("production", 203, "D-1001", "C240101", 3, "MILL_05", "其他", 2, "Nguyễn Văn An", morning.today);
    productionVoided["production_run"] = run(88, "生產中", "MILL_05", nullptr, "Nguyễn Văn An", morning.today);
    markNgVoided(productionVoided, "陳志明", noon.today, "誤按");
    Json productionOld =
        record("production", 204, "D-3003", "C240103", 1, "LATHE_02", "崩牙", 6, "王大同", noon.lastMonth);
    productionOld["created_by_name"] = nullptr;
    productionOld["production_run"] = run(80, "已完成", "LATHE_02", nullptr, "王大同", morning.lastMonth);

    state.ngRecords = Json::array({setupToday, sampleToday, setupVoided, setupOld, productionToday, productionCorrected,
                                   productionVoided, productionOld});
}

void seedOptions(DevState& state)
{
    const auto option = [](int id, const char* type, const char* zh, const char* idName, const char* vi, bool active) {
        return Json{{"id", id},          {"type", type},  {"name_zh", zh},
                    {"name_id", idName}, {"name_vi", vi}, {"is_active", active}};
    };
    state.ngOptions = Json::array({
        option(1, "setup", "尺寸不良", "Ukuran tidak sesuai", "Sai kích thước", true),
        option(2, "setup", "刮傷", "Tergores", "Trầy xước", true),
        option(3, "setup", "毛邊", "Gerinda", "Ba via", true),
        option(4, "setup", "試刀報廢", "Gagal uji potong", "Hỏng khi cắt thử", false),
        option(5, "production", "刮傷", "Tergores", "Trầy xước", true),
        option(6, "production", "毛邊", "Gerinda", "Ba via", true),
        option(7, "production", "崩牙", "Ulir rusak", "Mẻ ren", true),
        option(8, "production", "其他", "Lainnya", "Khác", false),
        option(9, "setup", "其他", "Lainnya", "Khác", true),
        option(10, "production", "其他（請說明）", "Lainnya (jelaskan)", "Khác (ghi rõ)", true),
    });
    // The setup and the production NG screens ask for a note under these reasons.
    state.ngOptions[8]["is_other"] = true;
    state.ngOptions[9]["is_other"] = true;
}

// The NG screens' Chinese texts.
void seedExceptionTexts(Json& texts)
{
    const std::pair<const char*, const char*> rows[] = {
        {"exc_all", "全部 NG"},
        {"exc_setup_ng", "架機 NG"},
        {"exc_production_ng", "生產 NG"},
        {"exc_options", "NG 原因設定"},
        {"exc_today_count", "今日筆數"},
        {"exc_today_qty", "今日 NG 數量"},
        {"exc_month_qty", "本月 NG 數量"},
        {"exc_empty", "沒有資料"},
        {"exc_no_permission", "沒有權限"},
        {"exc_detail", "NG 明細"},
        {"exc_type", "類型"},
        {"exc_reason", "原因"},
        {"exc_qty", "數量"},
        {"exc_operator", "登錄人員"},
        {"stats_ng_registrar", "登錄人員"},
        {"stats_created_by", "建立人員"},
        {"stats_created_at", "建立時間"},
        {"stats_history_unrecorded", "未記錄"},
        {"exc_time", "時間"},
        {"exc_note", "備註"},
        {"exc_other", "其他"},
        {"exc_add_option", "新增原因"},
        {"exc_disable", "停用"},
        {"exc_enable", "啟用"},
        {"exc_edit_qty", "修正數量"},
        {"exc_audit", "修正紀錄"},
        {"exc_old_qty", "原數量"},
        {"exc_new_qty", "新數量"},
        {"exc_changed_by", "修正人員"},
        {"exc_changed_at", "修正時間"},
        {"exc_process", "製程"},
        {"exc_machine", "機台"},
        {"exc_apply_filter", "套用篩選"},
        {"exc_clear_filter", "清除篩選"},
        {"exc_option_inactive", "已停用"},
        {"exc_option_added", "已新增原因"},
        {"exc_option_exists", "此原因已存在"},
        {"exc_option_name_required", "請輸入中文名稱"},
        {"exc_qty_updated", "數量已修正"},
        {"exc_reason_locked", "此原因已被使用，無法修改"},
        {"exc_ng_qty_conflict", "NG 數量不可為 0 或負數"},
        {"exc_session", "生產場次"},
        {"exc_setup_run", "架機場次"},
        {"exc_sample_run", "打樣場次"},
        {"exc_stage", "段數"},
        {"exc_total_stages", "總段數"},
        {"exc_erp_qty", "製令數量"},
        {"exc_drawing", "圖號"},
        {"exc_control", "管制編號"},
        {"exc_setup_options", "架機原因"},
        {"exc_prod_options", "生產原因"},
        {"exc_reason_name_zh", "原因名稱（中文）"},
        {"exc_reason_name_id", "原因名稱（印尼文）"},
        {"exc_reason_name_vi", "原因名稱（越南文）"},
        {"exc_not_found", "找不到這筆 NG 紀錄"},
        {"exc_ng_breakdown", "NG 原因明細"},
        {"setup_drawing_no", "圖號"},
        {"setup_machine_no", "機台"},
        {"setup_ng_reason", "NG 原因"},
        {"setup_ng_qty", "NG 數量"},
        {"setup_ng_qty_invalid", "請輸入正確的 NG 數量"},
        {"prod_ng", "NG"},
        {"login_required", "請先登入"},
    };
    for (const auto& [key, text] : rows) {
        texts["zh-TW"][key] = text;
    }
}

} // namespace

void markNgVoided(Json& record, const std::string& by, const std::string& at, const std::string& reason)
{
    const Json quantity = record["quantity"];
    record["is_voided"] = true;
    record["display_quantity"] = quantity;
    record["voided_quantity"] = quantity;
    record["quantity"] = 0;
    record["voided_by_name"] = by;
    record["voided_at"] = at;
    record["void_reason"] = reason;
}

void seedExceptions(DevState& state)
{
    seedRecords(state);
    seedOptions(state);
    seedExceptionTexts(state.texts);
}

} // namespace devserver
