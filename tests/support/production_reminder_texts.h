/*
 * Gives a test the reminder words in the app: the scene scripts the language endpoint with a fixed
 * JSON reply, loads it through AppText while it is constructed and empties AppText when it is
 * destroyed. AppText is shared by the whole process, so two such scenes must not overlap.
 */
#pragma once

#include "core/l10n/app_text.h"
#include "core/production/production_language_keys.h"
#include "support/await.h"
#include "support/server_scene.h"

#include <QByteArray>
#include <QString>

// Translations of the reminder words for tests, in zh-TW; "prod_badge_delay" holds "{n}" twice.
inline const QByteArray kProductionReminderTexts = R"({"status":"ok","translations":{
    "prod_due_alert":"到時提醒","prod_delay_alert":"延遲提醒","prod_overdue_alert":"逾時提醒",
    "prod_due_body":"已到預計完成時間","prod_delay_body":"已延遲十分鐘","prod_overdue20_body":"已逾時二十分鐘",
    "prod_remind_many":"{n} 筆生產逾時","prod_view_production":"查看生產","prod_overdue_dismiss":"知道了",
    "setup_machine_no":"機台","prod_job_no":"管制編號","setup_drawing_no":"圖號","setup_current_process":"目前製程",
    "prod_gate":"生產段","setup_gate_no":"第 {n} 段","prod_expected_end":"預計完成","prod_over_expected":"超過預計",
    "prod_overdue_minutes":" 分鐘","prod_badge_due":"已到時","prod_badge_delay":"延遲 {n} 分（{n}）",
    "prod_badge_overdue":"逾時 {n} 分","prod_completed":"已完成","prod_in_progress":"生產中",
    "prod_status_due":"已到預計時間","prod_status_past_expected":"超過預計 {n} 分","prod_status_delay":"延遲 {n} 分",
    "prod_status_overdue":"逾時 {n} 分","prod_status_fault_paused":"故障暫停","prod_status_awaiting_resume":"待恢復",
    "prod_status_abnormal_paused":"異常暫停","machine_LATHE_03":"三號車床","machine_MILL_01":"一號銑床"}})";

// A scripted server whose language endpoint gave the reminder words, loaded in zh-TW.
struct ProductionReminderTextsScene : ServerScene {
    // What the load reported; the constructor does not judge it.
    bool loaded = false;

    ProductionReminderTextsScene()
    {
        // Words left by an earlier test must not stand in for these.
        AppText::clear();
        // The route has to be there before the load below asks for it.
        server.on("POST", QStringLiteral("/api/language_api.php"),
                  FakeServer::Response::json(kProductionReminderTexts));
        loaded = awaitTask(AppText::load(QStringLiteral("zh-TW"), productionTextKeys()));
    }

    ~ProductionReminderTextsScene()
    {
        // Runs before the texts are cleared, while the ServerScene base is still whole.
        settleRequests();
        AppText::clear();
    }
};
