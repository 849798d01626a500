/*
 * Fills a development state with NG records, NG reasons and the Chinese texts of the NG screens,
 * and defines how a record is voided. Records are placed under state.machineWork by control number
 * and by setup or production side, next to whatever other seeds put there. Their times are worked
 * out from the current time, so the today and yesterday cases hold on whichever day the server
 * starts. The three seeding steps write to separate parts of the state and do not depend on each
 * other's order.
 */
#include "local_time.h"
#include "seed.h"

#include <algorithm>
#include <string>
#include <utility>

namespace devserver {

namespace {

// An NG record as the setup and production models keep it.
Json ngRecord(long long id, Json stageNo, const char* machine, const char* reason, long long quantity, const char* by,
              const std::string& at)
{
    // quantity and display_quantity start out equal and part ways when the record is voided. A
    // stage number of null stands for a record that belongs to no stage.
    return Json{{"id", id},
                {"stage_no", std::move(stageNo)},
                {"option_name", reason},
                {"quantity", quantity},
                {"display_quantity", quantity},
                {"note", ""},
                {"is_voided", false},
                {"machine_no", machine},
                {"created_by_name", by},
                {"created_at", at}};
}

// Creates the missing levels on the way down, so a control number that has no work yet gets an
// entry instead of an error. The reference points into the state, and pushing to it stores the
// record directly.
Json& ngRecordsOf(DevState& state, const char* controlNo, const char* part)
{
    Json& side = state.machineWork[controlNo][part];
    if (!side.contains("ng_records")) {
        side["ng_records"] = Json::array();
    }
    return side["ng_records"];
}

// `secondsAgo` before now, but not before today began: the record stays today's.
std::string earlierToday(long long secondsAgo)
{
    const std::string at = localTimeAgo(secondsAgo);
    const std::string midnight = localTimeAgo(0).substr(0, 10) + " 00:00:00";
    // The later of the two texts wins, which works because both have the same year-to-second
    // layout. At 00:10, 25 minutes ago is 23:45 of the day before, so midnight of today is
    // returned.
    return std::max(at, midnight);
}

// NG registered today on the runs in progress, and yesterday on the sample of JC20261103-005; the
// records the setup and production seeds hold already cover the older days, a correction and
// the voids.
void seedRecords(DevState& state)
{
    ngRecordsOf(state, "JC20261105-014", "setup")
        .push_back(ngRecord(101, 1, "MILL_02", "尺寸不良", 2, "Budi Santoso", earlierToday(25 * 60)));
    // Sample work has no stage, hence the null. The fixed time of 13:30 on the day before keeps
    // this record out of today's count, while the month's total includes it unless today is the
    // first.
    ngRecordsOf(state, "JC20261103-005", "setup")
        .push_back(ngRecord(102, nullptr, "MILL_03", "刮傷", 1, "Budi Santoso", localDaysAgoAt(1, 13, 30)));
    Json scratched = ngRecord(201, 1, "LATHE_07", "刮傷", 5, "Nguyễn Văn An", earlierToday(60 * 60));
    // Ties the record to one production run by its id. The fields added here go beyond what
    // ngRecord sets, so they must be in place before the copy is pushed.
    scratched["production_run_id"] = 611;
    scratched["can_void"] = true;
    ngRecordsOf(state, "JC20261215-061", "production").push_back(scratched);
}

// Replaces the whole list, so reasons present earlier are dropped. Both types share one run of
// ids, and each type has one inactive reason, ids 4 and 8, to show that state.
void seedOptions(DevState& state)
{
    const auto option = [](int id, const char* type, const char* zh, const char* idName, const char* vi, bool active) {
        return Json{{"id", id},          {"type", type},  {"name_zh", zh},
                    {"name_id", idName}, {"name_vi", vi}, {"is_active", active}};
    };
    state.ngOptions = Json::array({
        option(1, "setup", "尺寸不良", "Ukuran tidak sesuai", "Sai kích thước", true),
        option(2, "setup", "刮傷", "Tergores", "Trầy xước", true),
        option(3, "setup", "毛邊", "Bram", "Ba via", true),
        option(4, "setup", "試刀報廢", "Gagal uji potong", "Hỏng khi cắt thử", false),
        option(5, "production", "刮傷", "Tergores", "Trầy xước", true),
        option(6, "production", "毛邊", "Bram", "Ba via", true),
        option(7, "production", "崩牙", "Ulir rusak", "Mẻ ren", true),
        option(8, "production", "其他", "Lainnya", "Khác", false),
        option(9, "setup", "其他", "Lainnya", "Khác", true),
        option(10, "production", "其他（請說明）", "Lainnya (jelaskan)", "Khác (ghi rõ)", true),
    });
    // The setup and the production NG screens ask for a note under these reasons.
    state.ngOptions[8]["is_other"] = true;
    // These are positions, not ids: index 9 is the reason with id 10. Inserting or moving a row
    // above would put the flag on another reason.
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
    // Only zh-TW is written here. A key that already exists in that language, for example from
    // another seed, is overwritten.
    for (const auto& [key, text] : rows) {
        texts["zh-TW"][key] = text;
    }
}

} // namespace

// Takes a record out of the totals without losing its figure. A record of 5 ends with quantity 0,
// while display_quantity and voided_quantity both hold 5. Callers must make sure it is not voided
// yet, since a second call would copy the 0.
void markNgVoided(Json& record, const std::string& by, const std::string& at, const std::string& reason)
{
    // A copy and not a reference, because the field is set to 0 before the function ends.
    const Json quantity = record["quantity"];
    record["is_voided"] = true;
    record["display_quantity"] = quantity;
    record["voided_quantity"] = quantity;
    // Code that adds up quantity then gets nothing from this record, even where it does not look
    // at is_voided.
    record["quantity"] = 0;
    record["voided_by_name"] = by;
    record["voided_at"] = at;
    record["void_reason"] = reason;
}

// Meant to run once per state: another call would append the same records again, although the
// reasons and texts would only be replaced.
void seedExceptions(DevState& state)
{
    seedRecords(state);
    seedOptions(state);
    seedExceptionTexts(state.texts);
}

} // namespace devserver
