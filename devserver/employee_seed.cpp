/*
 * Completes a development server's staff list and adds the texts for its staff and admin screens.
 * The entry point expects state.employees to be filled already: it numbers those entries, labels
 * them by position, changes two of them by code, and then appends further ones whose ids follow
 * from the list's size. The texts go into state.texts, which the employee steps neither read nor
 * change. Labels come before appending, so a short starting list cannot hand its leftover labels
 * to the appended people. Each call appends again, so the code fits a single run at start-up.
 */
#include "routes.h"
#include "seed.h"

#include <iterator>

namespace devserver {

namespace {

// Turns a table written per key into one stored per language: a row holds one key with its
// translations, while the result is read as texts[language][key]. Keeping the translations of a
// key side by side makes a missing one easy to spot. Nothing is returned; the texts are added to
// whatever the object already holds.
void seedEmployeeTexts(Json& texts)
{
    // The inner braces become a JSON object, because each element is a pair that starts with a
    // string. A row with another shape, such as a third value in one pair, would become an array
    // instead, and the loop below would then use its indexes as language names. Some keys are
    // spelled exactly like permissions given out further down, such as edit_ng_quantity and
    // manage_employees. Different keys may also carry the same words: admin_people and
    // admin_employees match in all three languages, so rewording one leaves the other as it was.
    const std::pair<const char*, Json> rows[] = {
        {"admin_people", {{"zh-TW", "人員管理"}, {"id", "Karyawan"}, {"vi", "Nhân viên"}}},
        {"admin_permissions", {{"zh-TW", "權限管理"}, {"id", "Kelola izin"}, {"vi", "Phân quyền"}}},
        {"admin_language", {{"zh-TW", "語言設定"}, {"id", "Pengaturan bahasa"}, {"vi", "Cài đặt ngôn ngữ"}}},
        {"admin_machines", {{"zh-TW", "機台管理"}, {"id", "Mesin"}, {"vi", "Máy"}}},
        {"admin_machine_qr", {{"zh-TW", "機台 QR"}, {"id", "QR mesin"}, {"vi", "QR máy"}}},
        {"occupancy_manage_title",
         {{"zh-TW", "機台占用清除"}, {"id", "Bersihkan okupansi"}, {"vi", "Xóa chiếm dụng máy"}}},
        {"admin_ng_reasons", {{"zh-TW", "NG 原因"}, {"id", "Alasan NG"}, {"vi", "Lý do NG"}}},
        {"admin_system_info", {{"zh-TW", "系統資訊"}, {"id", "Info sistem"}, {"vi", "Thông tin hệ thống"}}},
        {"admin_reminder_diag", {{"zh-TW", "提醒診斷"}, {"id", "Diagnosis pengingat"}, {"vi", "Chẩn đoán nhắc nhở"}}},
        {"create_employee", {{"zh-TW", "新增人員"}, {"id", "Tambah karyawan"}, {"vi", "Thêm nhân viên"}}},
        {"employees_empty", {{"zh-TW", "尚無人員"}, {"id", "Belum ada karyawan"}, {"vi", "Chưa có nhân viên"}}},
        {"employees_no_permission",
         {{"zh-TW", "沒有人員管理權限"}, {"id", "Tidak ada izin"}, {"vi", "Không có quyền quản lý nhân viên"}}},
        {"employee_role_label", {{"zh-TW", "角色"}, {"id", "Peran"}, {"vi", "Vai trò"}}},
        {"new_password", {{"zh-TW", "新密碼"}, {"id", "Kata sandi baru"}, {"vi", "Mật khẩu mới"}}},
        {"reset_password", {{"zh-TW", "重設密碼"}, {"id", "Atur ulang sandi"}, {"vi", "Đặt lại mật khẩu"}}},
        {"qr_login_management", {{"zh-TW", "登入 QR"}, {"id", "QR login"}, {"vi", "QR đăng nhập"}}},
        {"qr_created", {{"zh-TW", "已建立"}, {"id", "Dibuat"}, {"vi", "Đã tạo"}}},
        {"qr_revoked", {{"zh-TW", "已撤銷"}, {"id", "Dicabut"}, {"vi", "Đã thu hồi"}}},
        {"qr_not_created", {{"zh-TW", "未建立"}, {"id", "Belum dibuat"}, {"vi", "Chưa tạo"}}},
        {"generate_login_qr", {{"zh-TW", "產生登入 QR"}, {"id", "Buat QR login"}, {"vi", "Tạo QR đăng nhập"}}},
        {"regenerate_login_qr", {{"zh-TW", "重新產生登入 QR"}, {"id", "Buat ulang QR"}, {"vi", "Tạo lại QR"}}},
        {"view_login_qr", {{"zh-TW", "檢視登入 QR"}, {"id", "Lihat QR login"}, {"vi", "Xem QR đăng nhập"}}},
        {"print_login_qr", {{"zh-TW", "列印登入 QR"}, {"id", "Cetak QR login"}, {"vi", "In QR đăng nhập"}}},
        {"revoke_login_qr", {{"zh-TW", "撤銷登入 QR"}, {"id", "Cabut QR login"}, {"vi", "Thu hồi QR"}}},
        {"employee_login_qr", {{"zh-TW", "員工登入 QR"}, {"id", "QR login karyawan"}, {"vi", "QR đăng nhập"}}},
        {"qr_personal_use_only",
         {{"zh-TW", "本人使用，請勿外借"}, {"id", "Hanya untuk pribadi"}, {"vi", "Chỉ dùng cá nhân"}}},
        {"qr_reissue_warning",
         {{"zh-TW", "重新產生後，舊的 QR 將無法登入。"},
          {"id", "QR lama tidak bisa dipakai lagi."},
          {"vi", "Mã QR cũ sẽ không dùng được nữa."}}},
        {"qr_reissue_confirm", {{"zh-TW", "重新產生"}, {"id", "Buat ulang"}, {"vi", "Tạo lại"}}},
        {"qr_revoke_warning",
         {{"zh-TW", "撤銷後，此 QR 將無法登入，已列印的識別證也無法再使用。"},
          {"id", "Setelah dicabut, QR ini tidak bisa dipakai login, begitu juga kartu yang sudah dicetak."},
          {"vi", "Sau khi thu hồi, mã QR này và thẻ đã in không thể dùng để đăng nhập nữa."}}},
        {"qr_revoke_confirm", {{"zh-TW", "撤銷"}, {"id", "Cabut"}, {"vi", "Thu hồi"}}},
        {"qr_generate_failed", {{"zh-TW", "無法產生登入 QR"}, {"id", "Gagal membuat QR"}, {"vi", "Không tạo được QR"}}},
        {"qr_generated", {{"zh-TW", "已產生登入 QR"}, {"id", "QR dibuat"}, {"vi", "Đã tạo QR"}}},
        {"cannot_deactivate_self",
         {{"zh-TW", "無法停用自己的帳號"},
          {"id", "Tidak bisa menonaktifkan akun sendiri"},
          {"vi", "Không thể tự vô hiệu hóa"}}},
        {"admin_has_all_permissions",
         {{"zh-TW", "管理者擁有全部權限"}, {"id", "Admin memiliki semua izin"}, {"vi", "Quản trị có mọi quyền"}}},
        {"permissions_label", {{"zh-TW", "權限"}, {"id", "Izin"}, {"vi", "Quyền"}}},
        {"cannot_edit_role_permissions",
         {{"zh-TW", "您沒有編輯權限的權限"},
          {"id", "Anda tidak bisa mengubah izin"},
          {"vi", "Bạn không thể sửa quyền"}}},
        {"confirm_toggle_employee_active",
         {{"zh-TW", "確定要變更此帳號的狀態嗎？"},
          {"id", "Ubah status akun ini?"},
          {"vi", "Đổi trạng thái tài khoản này?"}}},
        {"employee_created", {{"zh-TW", "已新增人員"}, {"id", "Karyawan ditambahkan"}, {"vi", "Đã thêm nhân viên"}}},
        {"employee_create_failed", {{"zh-TW", "新增人員失敗"}, {"id", "Gagal menambah"}, {"vi", "Thêm thất bại"}}},
        {"employee_code_already_exists",
         {{"zh-TW", "員工帳號已存在"}, {"id", "Akun sudah ada"}, {"vi", "Tài khoản đã tồn tại"}}},
        {"employee_updated", {{"zh-TW", "已儲存"}, {"id", "Tersimpan"}, {"vi", "Đã lưu"}}},
        {"employee_update_failed", {{"zh-TW", "儲存失敗"}, {"id", "Gagal menyimpan"}, {"vi", "Lưu thất bại"}}},
        {"employee_not_found", {{"zh-TW", "找不到人員"}, {"id", "Karyawan tidak ada"}, {"vi", "Không tìm thấy"}}},
        {"cannot_change_own_admin_role",
         {{"zh-TW", "無法變更自己的管理者角色"},
          {"id", "Tidak bisa mengubah peran admin sendiri"},
          {"vi", "Không thể đổi vai trò của mình"}}},
        {"employee_status_updated", {{"zh-TW", "帳號狀態已更新"}, {"id", "Status diperbarui"}, {"vi", "Đã cập nhật"}}},
        {"cannot_delete_self",
         {{"zh-TW", "無法刪除自己"}, {"id", "Tidak bisa menghapus diri"}, {"vi", "Không thể tự xóa"}}},
        {"cannot_delete_active_employee",
         {{"zh-TW", "請先停用帳號再刪除"}, {"id", "Nonaktifkan dulu"}, {"vi", "Hãy vô hiệu hóa trước"}}},
        {"password_reset_success",
         {{"zh-TW", "密碼已重設"}, {"id", "Sandi diatur ulang"}, {"vi", "Đã đặt lại mật khẩu"}}},
        {"password_reset_failed", {{"zh-TW", "重設密碼失敗"}, {"id", "Gagal"}, {"vi", "Thất bại"}}},
        {"password_min_length", {{"zh-TW", "密碼至少 6 碼"}, {"id", "Minimal 6 karakter"}, {"vi", "Ít nhất 6 ký tự"}}},
        {"qr_view_failed", {{"zh-TW", "無法取得登入 QR"}, {"id", "Gagal memuat QR"}, {"vi", "Không tải được QR"}}},
        {"qr_print_failed", {{"zh-TW", "列印登入 QR 失敗"}, {"id", "Gagal mencetak QR"}, {"vi", "In QR thất bại"}}},
        {"language_updated", {{"zh-TW", "語言已更新"}, {"id", "Bahasa diperbarui"}, {"vi", "Đã cập nhật ngôn ngữ"}}},
        {"home_shortcuts", {{"zh-TW", "快捷入口"}, {"id", "Pintasan"}, {"vi", "Lối tắt"}}},
        {"area1_title", {{"zh-TW", "一區｜ERP 系統"}, {"id", "Area 1｜ERP"}, {"vi", "Khu 1｜ERP"}}},
        {"area2_title", {{"zh-TW", "二區｜現場製造管理"}, {"id", "Area 2｜Produksi"}, {"vi", "Khu 2｜Sản xuất"}}},
        {"account_active", {{"zh-TW", "啟用中"}, {"id", "Aktif"}, {"vi", "Đang hoạt động"}}},
        {"account_inactive", {{"zh-TW", "已停用"}, {"id", "Nonaktif"}, {"vi", "Đã vô hiệu"}}},
        {"activate_employee", {{"zh-TW", "啟用帳號"}, {"id", "Aktifkan akun"}, {"vi", "Kích hoạt tài khoản"}}},
        {"deactivate_employee", {{"zh-TW", "停用帳號"}, {"id", "Nonaktifkan akun"}, {"vi", "Vô hiệu hóa tài khoản"}}},
        {"delete_employee", {{"zh-TW", "刪除帳號"}, {"id", "Hapus akun"}, {"vi", "Xóa tài khoản"}}},
        {"confirm_delete_employee",
         {{"zh-TW", "確定要刪除此帳號嗎？"}, {"id", "Hapus akun ini?"}, {"vi", "Xóa tài khoản này?"}}},
        {"employee_deleted", {{"zh-TW", "帳號已刪除"}, {"id", "Akun dihapus"}, {"vi", "Đã xóa tài khoản"}}},
        {"admin_no_permission",
         {{"zh-TW", "沒有管理權限"}, {"id", "Tidak ada izin admin"}, {"vi", "Không có quyền quản trị"}}},
        {"admin_initial_language", {{"zh-TW", "初始語言"}, {"id", "Bahasa awal"}, {"vi", "Ngôn ngữ ban đầu"}}},
        {"lang_zh_tw", {{"zh-TW", "繁體中文"}, {"id", "Mandarin (Tradisional)"}, {"vi", "Tiếng Trung (Phồn thể)"}}},
        {"lang_id", {{"zh-TW", "印尼文"}, {"id", "Bahasa Indonesia"}, {"vi", "Tiếng Indonesia"}}},
        {"lang_vi", {{"zh-TW", "越南文"}, {"id", "Bahasa Vietnam"}, {"vi", "Tiếng Việt"}}},
        {"machine_fault_report", {{"zh-TW", "回報機台故障"}, {"id", "Laporkan kerusakan"}, {"vi", "Báo sự cố máy"}}},
        {"edit_stage_count", {{"zh-TW", "修改段數"}, {"id", "Ubah jumlah tahap"}, {"vi", "Sửa số công đoạn"}}},
        {"change_setup_mode", {{"zh-TW", "變更架機模式"}, {"id", "Ubah mode setup"}, {"vi", "Đổi chế độ gá"}}},
        {"edit_setup_piece_time",
         {{"zh-TW", "修改單件工時"}, {"id", "Ubah waktu per unit"}, {"vi", "Sửa thời gian mỗi chi tiết"}}},
        {"edit_production_quantity",
         {{"zh-TW", "修正完成數量"}, {"id", "Koreksi jumlah selesai"}, {"vi", "Sửa số lượng hoàn thành"}}},
        {"machine_fault_manage",
         {{"zh-TW", "管理故障紀錄"}, {"id", "Kelola catatan kerusakan"}, {"vi", "Quản lý hồ sơ sự cố"}}},
        {"machine_fault_clear", {{"zh-TW", "解除機台故障"}, {"id", "Selesaikan kerusakan"}, {"vi", "Xử lý sự cố máy"}}},
        {"admin_employees", {{"zh-TW", "人員管理"}, {"id", "Karyawan"}, {"vi", "Nhân viên"}}},
        {"machine_occupancy_manage",
         {{"zh-TW", "機台占用清除"}, {"id", "Bersihkan okupansi mesin"}, {"vi", "Xóa chiếm dụng máy"}}},
        {"manage_employees",
         {{"zh-TW", "人員管理（舊）"}, {"id", "Kelola karyawan (lama)"}, {"vi", "Quản lý nhân viên (cũ)"}}},
        {"manage_permissions",
         {{"zh-TW", "權限管理（舊）"}, {"id", "Kelola izin (lama)"}, {"vi", "Quản lý quyền (cũ)"}}},
        {"manage_ng_options",
         {{"zh-TW", "NG 原因管理（舊）"}, {"id", "Kelola alasan NG (lama)"}, {"vi", "Quản lý lý do NG (cũ)"}}},
        {"edit_ng_quantity", {{"zh-TW", "修改 NG 數量"}, {"id", "Ubah jumlah NG"}, {"vi", "Sửa số lượng NG"}}},
        {"shared_management_title", {{"zh-TW", "共用管理"}, {"id", "Manajemen bersama"}, {"vi", "Quản lý chung"}}},
    };
    // The bindings are references into the table, so no row is copied while it is read. Should a
    // key appear twice, the later row wins, since its assignment replaces the earlier text.
    for (const auto& [key, byLanguage] : rows) {
        // The languages come from the row itself and not from a fixed list, so a fourth
        // translation added to one row is stored without any change here. A language left out of a
        // row is simply not written, and no other language is put in its place.
        for (const auto& [language, text] : byLanguage.items()) {
            // Indexing creates the language's object on first use and overwrites a text that is
            // already there, while other keys of that language stay. For example, the row
            // qr_revoked sets texts["id"]["qr_revoked"] to "Dicabut" and then
            // texts["vi"]["qr_revoked"] to "Đã thu hồi".
            texts[language][key] = text;
        }
    }
}

} // namespace

// Changes the given state in place, first the entries it finds and then the ones it adds. It takes
// no lock itself, so it belongs before requests are served or under the caller's lock.
void seedEmployeeDirectory(DevState& state)
{
    // Ids in list order, two label texts, and a badge of each state: created, none, revoked.
    const std::pair<const char*, const char*> labels[] = {
        {"Tovra 企業社", "廠長"},       {"Tovra 企業社", "生管"},   {"Tovra 企業社", "架機技術員"},
        {"Tovra 企業社", "車床作業員"}, {"Tovra 企業社", "作業員"},
    };
    // Ids and labels both follow the position in the list, not the employee code. Inserting
    // someone in the middle of the starting list therefore shifts the ids and labels of everyone
    // after them.
    for (std::size_t i = 0; i < state.employees.size(); ++i) {
        DevEmployee& employee = state.employees[i];
        // Ids start at 1, so index 0 gets id 1 and index 4 gets id 5. The cast comes before the
        // addition to keep the sum in the signed type of the id.
        employee.id = static_cast<long long>(i) + 1;
        // The bound keeps a longer starting list from reading past the table. Entries from index 5
        // on still get an id but keep the organization and job title they came with, and with
        // fewer than five entries the remaining labels go unused.
        if (i < std::size(labels)) {
            employee.organization = labels[i].first;
            employee.jobTitle = labels[i].second;
        }
    }
    // These two are picked by code, so they are found wherever they stand in the list. A code that
    // is absent is passed over without an error, and that badge state is then missing from the
    // data.
    for (DevEmployee& employee : state.employees) {
        if (employee.code == "O001") {
            // An empty token with qrRevoked left untouched stands for a badge that was never made.
            employee.qrToken.clear();
            // Adds to the permissions the entry already has, without looking for a duplicate.
            employee.permissions.push_back("module_admin");
        } else if (employee.code == "T001") {
            // The token is emptied here too, so only the flag on the next line tells a revoked
            // badge from one never created. Setting one without the other would blur the two
            // states.
            employee.qrToken.clear();
            employee.qrRevoked = true;
        }
    }
    // Takes the employee by value so that callers can move theirs in, and holds the state by
    // reference so that each call sees the current size.
    const auto add = [&state](DevEmployee employee) {
        // Continues the numbering of the loop above and must run before the push, while the size
        // still counts only the earlier entries. With five employees in the list the next one gets
        // id 6. This stays unique because ids equal position plus one and nothing is removed here.
        employee.id = static_cast<long long>(state.employees.size()) + 1;
        // Growing the vector may move its elements, so a reference or pointer to an employee taken
        // before this call must not be used after it.
        state.employees.push_back(std::move(employee));
    };
    // The values are matched by position, so their order has to follow the declaration of
    // DevEmployee. The language "fr" has no column in the text table above, which makes this the
    // entry for a user whose language gets no texts from here.
    DevEmployee foreman{"F001", "Jean Dupont", "foreman", {"module_production", "edit_ng_quantity", "start_batch"},
                        "fr",   "foreman123"};
    // The label loop has already run, so an appended employee needs these two fields set by hand.
    // The two entries after this one go without them.
    foreman.organization = "Tovra 企業社";
    foreman.jobTitle = "班長";
    add(std::move(foreman));
    // Holds the two permissions whose own labels in the text table are marked as old, next to the
    // newer admin_employees and admin_permissions keys.
    DevEmployee keeper{"O002", "黃淑芬", "office", {"manage_employees", "manage_permissions"}, "zh-TW", "office456"};
    add(std::move(keeper));
    DevEmployee archived{"W003", "李阿土", "worker", {"module_production"}, "zh-TW", "worker123"};
    // Both flags are set because deletion presupposes a deactivated account, as the text
    // cannot_delete_active_employee says. The entry still takes an id and a place in the list, so
    // code that walks state.employees has to look at the deleted flag itself.
    archived.active = false;
    archived.deleted = true;
    add(std::move(archived));
    seedEmployeeTexts(state.texts);
}

} // namespace devserver
