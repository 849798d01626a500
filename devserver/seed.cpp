#include "seed.h"

#include "machine_fault_seed.h"
#include "outsource_seed.h"
#include "packaging_seed.h"
#include "production_figures.h"
#include "routes.h"
#include "work_order_figures.h"

namespace devserver {

namespace {

// Texts of the sign-in and module-grid keys, as the company's server holds them (the client has
// built-in ones, shown until these arrive).
void seedSignInTexts(Json& texts)
{
    // Each row pairs a text key with its wording by language code. The nested braces become a JSON
    // object, not an array, because every inner element is a pair that begins with a string; the
    // loop below relies on that to read language and text through items().
    const std::pair<const char*, Json> rows[] = {
        {"retry_connection", {{"zh-TW", "重新連線"}, {"id", "Sambungkan ulang"}, {"vi", "Kết nối lại"}}},
        {"nas_connecting",
         {{"zh-TW", "正在連線公司伺服器…"},
          {"id", "Menghubungkan ke server perusahaan…"},
          {"vi", "Đang kết nối máy chủ công ty…"}}},
        {"nas_api_error",
         {{"zh-TW", "伺服器回應異常"}, {"id", "Respons server tidak normal"}, {"vi", "Máy chủ phản hồi bất thường"}}},
        {"enter_account_password",
         {{"zh-TW", "請輸入員工帳號與密碼"},
          {"id", "Masukkan akun dan kata sandi"},
          {"vi", "Vui lòng nhập tài khoản và mật khẩu"}}},
        {"login_failed",
         {{"zh-TW", "帳號或密碼錯誤"}, {"id", "Akun atau kata sandi salah"}, {"vi", "Sai tài khoản hoặc mật khẩu"}}},
        {"login_connection_failed",
         {{"zh-TW", "登入失敗，請檢查網路連線"},
          {"id", "Login gagal, periksa koneksi"},
          {"vi", "Đăng nhập thất bại, kiểm tra kết nối"}}},
        {"session_expired_login",
         {{"zh-TW", "登入已過期，請重新登入"},
          {"id", "Sesi berakhir, silakan login lagi"},
          {"vi", "Phiên đã hết hạn, vui lòng đăng nhập lại"}}},
        {"session_restoring",
         {{"zh-TW", "正在恢復登入…"}, {"id", "Memulihkan login…"}, {"vi", "Đang khôi phục đăng nhập…"}}},
        {"invalid_qr_login",
         {{"zh-TW", "無效的登入 QR"}, {"id", "QR login tidak valid"}, {"vi", "Mã QR đăng nhập không hợp lệ"}}},
        {"expired_qr_login",
         {{"zh-TW", "登入 QR 已失效"}, {"id", "QR login sudah kedaluwarsa"}, {"vi", "Mã QR đăng nhập đã hết hạn"}}},
        {"qr_login_failed", {{"zh-TW", "QR 登入失敗"}, {"id", "Login QR gagal"}, {"vi", "Đăng nhập bằng QR thất bại"}}},
        {"account_inactive_login",
         {{"zh-TW", "此帳號已停用"}, {"id", "Akun ini dinonaktifkan"}, {"vi", "Tài khoản này đã bị vô hiệu hóa"}}},
        {"scan_qr_login",
         {{"zh-TW", "掃描員工 QR 登入"}, {"id", "Login dengan QR karyawan"}, {"vi", "Đăng nhập bằng mã QR nhân viên"}}},
        {"back_to_login", {{"zh-TW", "返回登入"}, {"id", "Kembali ke login"}, {"vi", "Quay lại đăng nhập"}}},
        {"other_login_methods", {{"zh-TW", "其他登入方式"}, {"id", "Cara login lain"}, {"vi", "Cách đăng nhập khác"}}},
        {"remember_keep_login", {{"zh-TW", "記住登入狀態"}, {"id", "Ingat login saya"}, {"vi", "Ghi nhớ đăng nhập"}}},
        {"password", {{"zh-TW", "密碼"}, {"id", "Kata sandi"}, {"vi", "Mật khẩu"}}},
        {"login", {{"zh-TW", "登入"}, {"id", "Login"}, {"vi", "Đăng nhập"}}},
        {"logout", {{"zh-TW", "登出"}, {"id", "Keluar"}, {"vi", "Đăng xuất"}}},
        {"company_system_title", {{"zh-TW", "Tovra 企業社 系統"}, {"id", "Sistem Tovra"}, {"vi", "Hệ thống Tovra"}}},
        {"module_erp_desc",
         {{"zh-TW", "製令查詢、建立與列印"},
          {"id", "Cari, buat, dan cetak perintah kerja"},
          {"vi", "Tra cứu, tạo và in lệnh sản xuất"}}},
        {"module_setup", {{"zh-TW", "架機管理"}, {"id", "Setup mesin"}, {"vi", "Gá máy"}}},
        {"module_setup_desc", {{"zh-TW", "架機與打樣作業"}, {"id", "Setup dan sampel"}, {"vi", "Gá máy và làm mẫu"}}},
        {"module_production", {{"zh-TW", "生產管理"}, {"id", "Manajemen produksi"}, {"vi", "Quản lý sản xuất"}}},
        {"module_production_desc",
         {{"zh-TW", "開始、暫停與完成生產"},
          {"id", "Mulai, jeda, dan selesaikan produksi"},
          {"vi", "Bắt đầu, tạm dừng và hoàn thành sản xuất"}}},
        {"module_machine_fault", {{"zh-TW", "機台故障"}, {"id", "Kerusakan mesin"}, {"vi", "Sự cố máy"}}},
        {"module_machine_fault_desc",
         {{"zh-TW", "回報與解除機台故障"},
          {"id", "Laporkan dan selesaikan kerusakan"},
          {"vi", "Báo và xử lý sự cố máy"}}},
        {"module_stats", {{"zh-TW", "統計報表"}, {"id", "Statistik"}, {"vi", "Thống kê"}}},
        {"module_stats_desc",
         {{"zh-TW", "查看與匯出統計"}, {"id", "Lihat dan ekspor statistik"}, {"vi", "Xem và xuất thống kê"}}},
        {"module_admin", {{"zh-TW", "系統管理"}, {"id", "Administrasi"}, {"vi", "Quản trị"}}},
        {"module_admin_desc",
         {{"zh-TW", "員工、權限與機台"}, {"id", "Karyawan, izin, dan mesin"}, {"vi", "Nhân viên, quyền và máy"}}},
        {"job_qr_work_desc",
         {{"zh-TW", "掃描製令 QR，記錄線下製程"},
          {"id", "Pindai QR perintah kerja untuk proses luar mesin"},
          {"vi", "Quét QR lệnh sản xuất cho công đoạn ngoài máy"}}},
    };
    // Turns the table round: the rows are grouped by key, while the state holds the texts by
    // language first. The row "login" thus ends up as texts["id"]["login"] = "Login" and likewise
    // for the other two languages. Single keys are assigned, so entries already there, such as
    // app_title, stay, and a key that occurs again is overwritten.
    for (const auto& [key, byLanguage] : rows) {
        for (const auto& [language, text] : byLanguage.items()) {
            texts[language][key] = text;
        }
    }
}

// One employee of every role. The passwords are the stand-in's demo credentials; the badges
// are new on every start.
void seedEmployees(DevState& state)
{
    // Called once for each employee below, so each gets a token of their own. A badge is the 9
    // characters of the prefix and 43 random ones, 52 in all.
    const auto badge = [] { return "TOVRAQR1:" + randomToken(43); };
    // The assignment replaces the whole list, so anything that adds to the employees has to run
    // after this. The admin's list of rights is empty because employeeHolds grants that role every
    // key; for the other roles the list is all they hold.
    state.employees = {
        {"A001", "陳志明", "admin", {}, "zh-TW", "admin123", badge(), true},
        {"O001",
         "林美玲",
         "office",
         {"module_erp", "scan_job", "search_job", "view_records", "module_packaging", "outsource_work",
          "outsource_order", "start_batch", "complete_batch", "module_exception", "module_stats", "module_war_room"},
         "zh-TW",
         "office123",
         badge(),
         true},
        {"T001",
         "Budi Santoso",
         "technician",
         {"module_setup", "module_machine_fault", "module_exception", "field_work", "job_qr_work", "start_batch",
          "complete_batch", "production_abnormal_view", "production_overdue_reminder", "machine_fault_report",
          "machine_fault_clear", "machine_fault_manage"},
         "id",
         "tech123",
         badge(),
         true},
        {"W001",
         "Nguyễn Văn An",
         "worker",
         {"module_production", "module_machine_fault", "field_work", "machine_fault_report"},
         "vi",
         "worker123",
         badge(),
         true},
        {"W002", "王大同", "worker", {"module_production"}, "zh-TW", "worker123", badge(), false},
    };
}

} // namespace

// Builds the whole demo state. The texts are assigned as a new object first, which drops what was
// there, so this has to come before any seed that adds texts.
void seedState(DevState& state)
{
    // A few texts differ from the client's built-in ones, so it shows that they came from here.
    state.texts = Json{
        {"zh-TW", {{"app_title", "Tovra ERP"}, {"nas_connected", "已連線到公司伺服器（示範）"}}},
        {"id", {{"app_title", "Tovra ERP"}, {"nas_connected", "Terhubung ke server perusahaan (demo)"}}},
        {"vi", {{"app_title", "Tovra ERP"}, {"nas_connected", "Đã kết nối máy chủ công ty (demo)"}}},
    };
    seedSignInTexts(state.texts);
    seedEmployees(state);
    // Completes the accounts that seedEmployees has just put in place, so the two can't change
    // places.
    seedEmployeeDirectory(state);
    seedJobs(state);
    // Provides the lathe and mill orders that seedProduction and seedFieldWork need; both must
    // stay below it.
    seedMachineWork(state);
    seedProduction(state);
    seedFieldWork(state);
    seedOfflineWork(state);
    // Adds NG records to setups and productions that are already running, so the seeds that start
    // those runs come first.
    seedExceptions(state);
    seedMachineFaults(state);
    seedPackagingGuides(state);
    seedOutsourceOrders(state);
    // Settles each order in place, through a reference into state.jobs. It waits until the seeds
    // above have finished, because an order settled earlier would not reflect what a later seed
    // adds to it.
    for (auto& [controlNo, order] : state.jobs.items()) {
        settleWorkOrder(order);
    }
    // Works on the factory as a whole, so it follows the settling of the single orders.
    settleFactoryProduction(state);
    // Stays last: it supplies the texts that no module has seeded, which can only be told once all
    // of them have run.
    seedScreenTexts(state.texts);
}

} // namespace devserver
