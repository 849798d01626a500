/*
 * Adds the Traditional Chinese texts of the job creation and picture reading screens to the shared
 * text table. The keys include the message_key values that the handlers in job_creation_routes.cpp
 * send, so renaming one there means renaming it here. seedJobs runs this after seedJobTexts, so a
 * key present in both tables ends up with the text given here.
 */
#include "seed.h"

#include <utility>

namespace devserver {

void seedJobCreationTexts(Json& texts)
{
    // The keys process and add_process also stand in seedJobTexts with the same wording; a change
    // made only there would be overwritten by these rows.
    const std::pair<const char*, const char*> rows[] = {
        {"drawing_no_example", "例如：DWG-1234-A"},
        {"quantity_example", "例如：100"},
        {"process", "製程"},
        {"add_process", "新增製程"},
        {"create_process", "建立製令"},
        {"material", "材料"},
        {"process_example", "例如：車床、銑床、研磨"},
        {"delete", "刪除"},
        {"control_no_missing", "請輸入管制編號"},
        {"drawing_no_required", "請輸入圖號"},
        {"valid_quantity_required", "請輸入大於 0 的數量"},
        {"job_create_success", "製令建立成功"},
        {"job_create_failed", "製令建立失敗"},
        {"control_no_already_exists", "此管制編號已存在"},
        {"material_first_process", "第一道製程固定為材料，不需輸入"},
        {"upload_job_image", "上傳製令圖片"},
        {"paste_erp_image", "貼上 ERP 截圖"},
        {"computer_hint", "在電腦上可直接貼上截圖或上傳圖片檔"},
        {"erp_screenshot_hint", "請截取 ERP 製令畫面，包含管制編號、圖號、數量與製程"},
        {"paste_hint", "截圖後按「貼上 ERP 截圖」"},
        {"paste_shortcut_hint", "也可以在此頁按 Ctrl+V 貼上"},
        {"upload_first", "請先貼上或上傳製令圖片"},
        {"analyze_job", "Gemini AI 辨識"},
        {"analyze_job_mistral", "Mistral OCR 辨識"},
        {"analyzing", "Gemini AI 辨識中…"},
        {"analyzing_mistral", "Mistral OCR 辨識中…"},
        {"recognition_result", "辨識結果"},
        {"recognition_failed", "辨識失敗，請換一張圖片或手動輸入"},
        {"recognition_done", "辨識完成，共"},
        {"process_unit", "道製程"},
        {"no_job_image", "沒有收到製令圖片"},
        {"image_too_large", "圖片太大（上限 15 MB）"},
        {"unsupported_image_type", "不支援的圖片格式，請使用 JPG、PNG 或 WebP"},
        {"clipboard_no_image", "剪貼簿沒有圖片"},
        {"clipboard_no_image_hint", "請先截圖（Win+Shift+S）再貼上"},
        {"clipboard_unavailable", "無法讀取剪貼簿"},
        {"clipboard_unavailable_hint", "請改用「上傳製令圖片」"},
        {"prod_job_no", "製令編號"},
        {"confirm_create_job", "確認建立製令"},
        {"print_job", "列印製令標籤"},
        {"print_job_header", "製令標籤"},
        {"print_job_control_no_label", "管制編號"},
        {"print_job_failed", "列印失敗"},
        {"print_job_need_fields", "請填寫管制編號、圖號與數量"},
        {"print_job_need_job_no", "請輸入製令編號才能列印"},
        {"job_no_missing_confirm", "未辨識到製令編號，請確認"},
        {"print_job_pdf_size", "標籤尺寸"},
        {"print_job_paper_hint", "請使用 80 × 50 mm 標籤紙"},
        {"check_process", "請至少輸入一道製程"},
        {"create_success", "建立成功"},
    };
    for (const auto& [key, text] : rows) {
        // Indexing creates a missing language or key and replaces a text that is already there, so
        // other entries of the language stay and a key repeated in the rows would keep its last
        // text.
        texts["zh-TW"][key] = text;
    }
}

} // namespace devserver
