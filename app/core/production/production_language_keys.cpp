/*
 * Gathers the text keys of the production screens, the overdue monitor and the reminder dialog
 * into lists that can be loaded in one go. Groups needed in several places sit in functions that
 * own a static list; the two exported lists are built at program start by joining such groups with
 * keys of their own. productionTextKeys() joins both and adds the machine names. A key changed
 * inside a group therefore changes in each list that includes the group, and the order within a
 * list is simply the order of the joins.
 */
#include "core/production/production_language_keys.h"

#include "core/machine_fault/machine_fault_text_key_groups.h"
#include "core/machines/machine_catalog.h"
#include "core/production/production_abnormal_reasons.h"
#include "core/scan_payload/qr_scan_method_text_keys.h"

namespace {

// The overdue reminder's words: its titles and bodies, the run it names, its badges and the
// run statuses it shows.
const QStringList& reminderWordKeys()
{
    // A static inside a function is built on the first call, so this group is ready when the
    // global lists further down are initialised before main. It goes into both of them, so a key
    // added here reaches the screens' list and the reminder's alike. In productionTextKeys()
    // "prod_badge_due" therefore stands at least twice, and "prod_expected_end", which the
    // screens' list also names by itself, at least three times.
    static const QStringList keys{
        QStringLiteral("production_overdue_reminder"),
        QStringLiteral("prod_due_alert"),
        QStringLiteral("prod_delay_alert"),
        QStringLiteral("prod_overdue_alert"),
        QStringLiteral("prod_due_body"),
        QStringLiteral("prod_delay_body"),
        QStringLiteral("prod_overdue20_body"),
        QStringLiteral("prod_remind_many"),
        QStringLiteral("prod_overdue_dismiss"),
        QStringLiteral("prod_view_production"),
        QStringLiteral("prod_job_no"),
        QStringLiteral("setup_drawing_no"),
        QStringLiteral("setup_machine_no"),
        QStringLiteral("setup_current_process"),
        QStringLiteral("prod_gate"),
        QStringLiteral("setup_gate_no"),
        QStringLiteral("prod_expected_end"),
        QStringLiteral("prod_over_expected"),
        QStringLiteral("prod_overdue_minutes"),
        QStringLiteral("prod_badge_due"),
        QStringLiteral("prod_badge_delay"),
        QStringLiteral("prod_badge_overdue"),
        QStringLiteral("prod_completed"),
        QStringLiteral("prod_in_progress"),
        QStringLiteral("prod_status_due"),
        QStringLiteral("prod_status_past_expected"),
        QStringLiteral("prod_status_delay"),
        QStringLiteral("prod_status_overdue"),
        QStringLiteral("prod_status_fault_paused"),
        QStringLiteral("prod_status_awaiting_resume"),
        QStringLiteral("prod_status_abnormal_paused"),
    };
    // Handed out by reference: the list lives until the program ends, and the joins below copy
    // from it without changing it.
    return keys;
}

} // namespace

// A caller can load these lines without the rest of the production words. In
// kProductionLanguageKeys the group stands between "machine_fault" and "prod_abnormal_note". Its
// first key, "prod_status_abnormal_paused", is one of the reminder's words as well, so taking it
// out of one group still leaves it in the exported lists through the other.
const QStringList& productionAbnormalPauseTextKeys()
{
    static const QStringList keys{
        QStringLiteral("prod_status_abnormal_paused"), QStringLiteral("prod_abnormal_reason"),
        QStringLiteral("prod_abnormal_started_at"),    QStringLiteral("prod_abnormal_paused_duration"),
        QStringLiteral("prod_abnormal_reported_by"),
    };
    return keys;
}

// The keys are derived from the reason codes and not written out, so a code added to
// kProductionAbnormalReasonCodes has its label loaded with no change here. The group is part of
// kProductionLanguageKeys, between the machine-fault reporting keys and the abnormal rights.
const QStringList& productionAbnormalReasonLabelKeys()
{
    // The lambda is called on the spot by the parentheses after its body, so the loop runs once,
    // on the first call, and the finished list can be const. Another thread arriving during that
    // first build waits for it, as C++ requires for a static local.
    static const QStringList keys = [] {
        QStringList out;
        // Gives one key per code in the array's own order, with nothing sorted or dropped: three
        // codes would give three keys, the first code's key first. Reordering the array reorders
        // this list too.
        for (const char* code : kProductionAbnormalReasonCodes) {
            // QLatin1String wraps the code without copying it and reads each byte as one
            // character, so a code has to stay plain ASCII or Latin-1. How a code becomes a key is
            // decided in productionAbnormalReasonLabelKey alone.
            out.append(productionAbnormalReasonLabelKey(QLatin1String(code)));
        }
        return out;
    }();
    return keys;
}

// The production screens' words, the abnormal reasons and rights, the quantity correction,
// the setup statuses, the refusals, the machine-fault words and the run screen's dialogs. Keys
// repeat where two groups show them; a load asks for each once.
const QStringList kProductionLanguageKeys = QStringList{
    QStringLiteral("prod_mold_qty"),
    QStringLiteral("prod_planned_qty"),
    QStringLiteral("prod_in_progress"),
    QStringLiteral("prod_completed"),
    QStringLiteral("prod_incomplete"),
    QStringLiteral("prod_not_started"),
    QStringLiteral("prod_setup_done"),
    QStringLiteral("setup_in_progress"),
    QStringLiteral("prod_started_by"),
    QStringLiteral("prod_completed_by"),
    QStringLiteral("prod_not_completed"),
    QStringLiteral("machine_fault_active"),
    QStringLiteral("production_piece_time_missing"),
    QStringLiteral("setup_refresh_failed"),
    QStringLiteral("prod_save_failed"),
    QStringLiteral("module_production"),
    // the module footer
    QStringLiteral("back_previous"),
    QStringLiteral("back_system_home"),
    QStringLiteral("setup_drawing_no"),
    QStringLiteral("setup_erp_qty"),
    QStringLiteral("setup_current_process"),
    QStringLiteral("setup_total_stages"),
    QStringLiteral("prod_cannot_edit_stages"),
    QStringLiteral("setup_stage_of"),
    QStringLiteral("prod_setup_label"),
    QStringLiteral("prod_production_label"),
    QStringLiteral("setup_machine_no"),
    QStringLiteral("prod_good"),
    QStringLiteral("prod_ng"),
    // the heading of a stage's NG reasons
    QStringLiteral("exc_ng_breakdown"),
    QStringLiteral("prod_available"),
    QStringLiteral("prod_operating_stage"),
    QStringLiteral("setup_gate_no"),
    QStringLiteral("prod_piece_time_short"),
    QStringLiteral("prod_seconds_unit"),
    QStringLiteral("prod_completed_batches"),
    QStringLiteral("prod_continue_session"),
    QStringLiteral("prod_cannot_run_setup_incomplete"),
    QStringLiteral("prod_no_available_qty"),
    QStringLiteral("prod_start"),
    QStringLiteral("prod_processed"),
    QStringLiteral("stats_history_unrecorded"),
    QStringLiteral("prod_elapsed"),
    QStringLiteral("prod_qty_modified"),
    QStringLiteral("prod_qty_last_modified"),
    QStringLiteral("prod_edit_qty"),
    QStringLiteral("prod_qty_audit"),
    QStringLiteral("prod_complete_qty"),
    QStringLiteral("prod_abnormal_active"),
    QStringLiteral("prod_timing_paused"),
    QStringLiteral("prod_no_active_run"),
    QStringLiteral("setup_job_force_closed"),
    QStringLiteral("machine_occupied"),
    QStringLiteral("prod_piece_time"),
    QStringLiteral("prod_start_at"),
    QStringLiteral("prod_expected_end"),
    QStringLiteral("prod_expected_end_paused"),
    QStringLiteral("prod_status_now"),
    QStringLiteral("prod_actual_elapsed"),
    QStringLiteral("prod_fault_started_at"),
    QStringLiteral("prod_effective_downtime_total"),
    QStringLiteral("prod_pause_duration"),
    QStringLiteral("prod_complete_good"),
    QStringLiteral("prod_complete"),
    QStringLiteral("prod_complete_button"),
    QStringLiteral("prod_abnormal_pause"),
    QStringLiteral("clear_machine_fault"),
    QStringLiteral("machine_fault"),
} + productionAbnormalPauseTextKeys() + QStringList{
    QStringLiteral("prod_abnormal_note"),
    QStringLiteral("prod_abnormal_end_continue"),
    QStringLiteral("prod_abnormal_records"),
    QStringLiteral("prod_abnormal_count"),
    QStringLiteral("prod_force_closed_intervals"),
    QStringLiteral("abnormal_history_force_closed"),
    QStringLiteral("force_closed_status"),
    QStringLiteral("prod_fault_records"),
    QStringLiteral("prod_fault_count"),
    QStringLiteral("prod_view_fault_details"),
    QStringLiteral("prod_awaiting_resume"),
    QStringLiteral("prod_fault_handling"),
    QStringLiteral("prod_resume"),
    QStringLiteral("prod_fault_start"),
    QStringLiteral("prod_maintenance_done"),
    QStringLiteral("prod_resume_at"),
    QStringLiteral("prod_fault_pause_period"),
    QStringLiteral("prod_effective_downtime"),
    QStringLiteral("prod_qty_invalid"),
    QStringLiteral("setup_ng_qty_invalid"),
    QStringLiteral("prod_ng_exceeds_processed"),
    QStringLiteral("prod_process_finished"),
    QStringLiteral("prod_run_finished"),
    QStringLiteral("prod_stage_n_done"),
    QStringLiteral("prod_view_production"),
} + qrScanMethodTextKeys() + QStringList{
    QStringLiteral("home_lists_failed"),
    QStringLiteral("home_lists_retry"),
    QStringLiteral("invalid_machine_qr"),
    QStringLiteral("invalid_qr_login"),
    QStringLiteral("no_control_no"),
    QStringLiteral("job_not_found"),
    QStringLiteral("prod_control_no_not_found"),
    QStringLiteral("system_connection_failed"),
    QStringLiteral("prod_enter_control_no"),
    QStringLiteral("scan_control_no"),
    QStringLiteral("prod_query"),
    QStringLiteral("prod_querying"),
    QStringLiteral("prod_scan_barcode"),
    QStringLiteral("prod_active_jobs"),
    QStringLiteral("prod_no_active"),
    QStringLiteral("prod_recent_jobs"),
    QStringLiteral("prod_no_recent"),
} + reminderWordKeys() + QStringList{
    QStringLiteral("ng_not_registered"),
    QStringLiteral("ng_void_success"),
    QStringLiteral("void_ng"),
    QStringLiteral("ng_void_confirm"),
    QStringLiteral("ng_void_deduct_hint"),
    QStringLiteral("ng_voided"),
    QStringLiteral("ng_void_no_permission"),
    QStringLiteral("ng_already_voided"),
    QStringLiteral("dialog_cancel"),
    QStringLiteral("setup_ng_reason_required"),
    QStringLiteral("setup_ng"),
    QStringLiteral("setup_ng_reason"),
    QStringLiteral("setup_ng_qty"),
    QStringLiteral("setup_ng_other_note"),
    QStringLiteral("setup_confirm"),
    QStringLiteral("stats_ng_registrar"),
    QStringLiteral("prod_ng_edit_no_permission"),
    QStringLiteral("setup_cancel"),
    QStringLiteral("prod_original_processed"),
    QStringLiteral("prod_edit_qty_reason"),
    QStringLiteral("prod_qty_reason_required"),
    QStringLiteral("prod_edit_qty_confirm"),
    QStringLiteral("prod_new_processed"),
    QStringLiteral("setup_process"),
    QStringLiteral("setup_stage"),
    QStringLiteral("prod_abnormal_resume_note_optional"),
    QStringLiteral("prod_abnormal_other_note_required"),
    QStringLiteral("prod_abnormal_already_active"),
    QStringLiteral("prod_abnormal_not_active"),
    QStringLiteral("prod_abnormal_machine_mismatch"),
    QStringLiteral("machine_fault_save_failed"),
    QStringLiteral("machine_fault_report"),
    QStringLiteral("machine_fault_clear"),
} + productionAbnormalReasonLabelKeys() + QStringList{
    QStringLiteral("production_abnormal_report"),
    QStringLiteral("production_abnormal_resume"),
    QStringLiteral("production_abnormal_view"),
    QStringLiteral("production_abnormal_manage"),
    QStringLiteral("production_abnormal_admin"),
    QStringLiteral("setup_completed"),
    QStringLiteral("setup_pending"),
    QStringLiteral("setup_stopped_temp_close"),
    QStringLiteral("setup_force_closed"),
    QStringLiteral("prod_already_active"),
    QStringLiteral("prod_qty_exceeds_available"),
} + machineFaultRecordTextKeys() + machineFaultTimeTextKeys() + QStringList{
    QStringLiteral("prod_ask_has_ng"),
    QStringLiteral("prod_ask_has_ng_hint"),
    QStringLiteral("prod_no_ng"),
    QStringLiteral("prod_has_ng"),
    QStringLiteral("prod_abnormal_select_reason"),
    QStringLiteral("prod_abnormal_note_optional"),
    QStringLiteral("prod_abnormal_confirm_resume"),
    QStringLiteral("nas_connection_failed"),
    // The duration units of the run's elapsed and pause times.
    QStringLiteral("setup_minutes"),
    QStringLiteral("duration_hours"),
};

// The reminder's words, then the machine-fault texts the reminders show.
const QStringList kProductionReminderLanguageKeys =
    reminderWordKeys() + machineFaultRecordTextKeys() + machineFaultTimeTextKeys();

// Repeats are kept, so the size of the result is not the number of different texts. Anyone who
// needs that number, or wants to show the keys, has to remove the duplicates first.
const QStringList& productionTextKeys()
{
    // Copied from the two global lists on the first call and never refreshed. Those globals are
    // filled during static initialisation, and C++ does not fix its order between source files.
    // The first call therefore has to come once main is running: a call from another file's global
    // initialiser could join lists that are still empty and would keep that result for good.
    // Within this file the order is fixed from top to bottom, so both lists are complete before
    // main.
    static const QStringList keys = kProductionLanguageKeys + kProductionReminderLanguageKeys + machineNameTextKeys();
    // The overdue monitor passes this list to a load that it awaits; being static, the list
    // outlasts that wait however long it takes.
    return keys;
}
