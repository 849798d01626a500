#include "core/exception/exception_language_keys.h"

// The footer's texts, an unrecorded person's and the keys of the server's refusals are among
// them, so that every text an NG screen can show is loaded up front.
const QStringList kExceptionLanguageKeys =
    QStringLiteral(
        "module_exception module_exception_desc exc_all exc_setup_ng exc_production_ng exc_options "
        "exc_today_count exc_today_qty exc_month_qty exc_empty back_system_home back_previous "
        "exc_no_permission exc_detail exc_type exc_reason exc_qty exc_operator stats_ng_registrar "
        "stats_created_by stats_created_at stats_history_unrecorded exc_time exc_note exc_other "
        "exc_add_option exc_disable exc_enable exc_edit_qty exc_audit exc_old_qty exc_new_qty exc_changed_by "
        "exc_changed_at exc_date_range exc_process exc_machine exc_filter exc_apply_filter exc_clear_filter "
        "exc_confirm exc_cancel exc_option_name exc_option_inactive exc_option_added exc_option_exists "
        "exc_option_name_required exc_qty_updated exc_reason_locked exc_ng_qty_conflict exc_session "
        "exc_setup_run exc_sample_run exc_stage exc_total_stages exc_erp_qty exc_from exc_to exc_drawing "
        "exc_control exc_setup_options exc_prod_options exc_reason_name_zh exc_reason_name_id "
        "exc_reason_name_vi exc_not_found exc_ng_breakdown setup_drawing_no setup_machine_no setup_ng "
        "setup_ng_reason setup_ng_qty prod_ng prod_good prod_available void_ng ng_void_confirm "
        "ng_void_deduct_hint ng_voided ng_void_success ng_not_registered ng_void_no_permission "
        "ng_already_voided dialog_cancel nas_connection_failed system_connection_failed")
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
