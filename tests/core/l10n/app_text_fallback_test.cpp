/*
 * Checks the built-in table of screen texts in zh-TW, id and vi, and the lookup that finds a text
 * by language and key. The key arrays and small helpers turn the table into plain lists, sets and
 * placeholder lists, which the structural tests compare as wholes; two data-driven tests then pin
 * chosen texts, one by searching the table directly and one by calling appTextFallback. The tests
 * change nothing and share no state apart from the table, so no order of running is needed. They
 * do lean on one another in meaning: positions 0, 1 and 2 stand for zh-TW, id and vi because
 * holdsThreeLanguagesInOrder fixes that order.
 */
#include "core/l10n/app_text_fallback.h"
#include "core/net/transport_failure_keys.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// The keys each table starts with, in table order; the keys found in the client's sources since
// follow them.
const char* const kSharedKeys[] = {
    "offline_process_sequence",
    "waiting_previous_process",
    "process_requires_area1_entry",
    "process_requires_area2_entry",
    "field_work",
    "home_shortcuts",
    "area1_title",
    "area2_title",
    "shared_management_title",
    "permission_module_home_hint",
    "permission_feature_ops_hint",
    "scan_job",
    "job_qr_work",
    "outsource_work",
    "outsource_work_desc",
    "outsource_order",
    "outsource_order_desc",
    "outsource_order_pending",
    "outsource_order_opened",
    "outsource_order_opened_empty",
    "outsource_order_printed_at",
    "outsource_order_drawing_numbers",
    "outsource_order_control_numbers",
    "outsource_order_delete",
    "outsource_order_delete_pending",
    "outsource_order_delete_pending_confirm",
    "outsource_order_delete_pending_success",
    "outsource_label_direction",
    "outsource_label_direction_hint",
    "outsource_label_original",
    "outsource_label_rotate",
    "outsource_order_delete_confirm",
    "outsource_order_delete_success",
    "outsource_order_delete_no_permission",
    "outsource_order_delete_failed",
    "outsource_order_empty",
    "outsource_order_unassigned_vendor",
    "outsource_order_vendor_required",
    "outsource_order_items",
    "outsource_order_edit_item",
    "outsource_order_vendor",
    "outsource_order_process",
    "outsource_order_product_spec",
    "outsource_order_product_spec_empty",
    "outsource_order_quantity",
    "outsource_order_unit",
    "outsource_order_item_note",
    "outsource_order_save",
    "outsource_order_load_failed",
    "outsource_order_save_failed",
    "outsource_order_invalid_item",
    "outsource_order_item_not_pending",
    "outsource_order_select_1_to_5",
    "outsource_order_group_mismatch",
    "outsource_order_no_permission",
    "outsource_order_printed",
    "outsource_order_print_form",
    "outsource_order_print_labels",
    "outsource_order_labels_print_success",
    "outsource_order_label_pending",
    "outsource_order_labels_printed",
    "outsource_order_label_print_failed",
    "outsource_order_completed",
    "outsource_order_waiting_return",
    "outsource_order_reprint_form",
    "outsource_order_reprint_labels",
    "production_overdue_reminder",
    // The overdue reminder's words: it opens over the home before any module has loaded texts.
    "prod_due_alert",
    "prod_delay_alert",
    "prod_overdue_alert",
    "prod_due_body",
    "prod_delay_body",
    "prod_overdue20_body",
    "prod_remind_many",
    "prod_job_no",
    "prod_gate",
    "setup_gate_no",
    "prod_expected_end",
    "prod_over_expected",
    "prod_badge_due",
    "prod_badge_delay",
    "prod_badge_overdue",
    "prod_view_production",
    "prod_overdue_dismiss",
    // An NG count refused before it is sent, whether or not the texts loaded.
    "ng_exceeds_processed",
    "prod_ng_exceeds_processed",
    // Every other word a screen draws: without the server's texts it shows these.
    "account_active",
    "account_inactive",
    "add_process",
    "admin_app_version",
    "admin_build",
    "admin_calendar",
    "admin_calendar_missing",
    "admin_connection",
    "admin_db",
    "admin_gateway",
    "admin_language",
    "admin_last_api",
    "admin_last_sync",
    "admin_logged_in",
    "admin_machine_qr",
    "admin_machines",
    "admin_nas_api",
    "admin_ng_reasons",
    "admin_no_permission",
    "admin_people",
    "admin_permissions",
    "admin_platform",
    "admin_platform_windows",
    "admin_role",
    "admin_status_ok",
    "admin_synced",
    "admin_system_info",
    "analyze_job",
    "analyze_job_mistral",
    "cannot_deactivate_self",
    "computer_hint",
    "control_no",
    "create_employee",
    "create_job",
    "create_process",
    "current_process",
    "current_process_label",
    "delete_job",
    "drawing_no",
    "drawing_no_example",
    "employee_role_label",
    "erp_current_setup_stage",
    "erp_processed_qty",
    "erp_production_end_at",
    "erp_production_operator",
    "erp_production_stage_records",
    "erp_production_start_at",
    "erp_screenshot_hint",
    "erp_setup_complete_status",
    "erp_setup_duration",
    "erp_setup_end_at",
    "erp_setup_operator",
    "erp_setup_stage_records",
    "erp_setup_start_at",
    "erp_view_production_details",
    "exc_add_option",
    "exc_all",
    "exc_apply_filter",
    "exc_clear_filter",
    "exc_control",
    "exc_detail",
    "exc_disable",
    "exc_drawing",
    "exc_enable",
    "exc_machine",
    "exc_month_qty",
    "exc_ng_breakdown",
    "exc_not_found",
    "exc_operator",
    "exc_option_inactive",
    "exc_options",
    "exc_process",
    "exc_prod_options",
    "exc_production_ng",
    "exc_qty",
    "exc_reason",
    "exc_reason_name_id",
    "exc_reason_name_vi",
    "exc_reason_name_zh",
    "exc_setup_ng",
    "exc_setup_options",
    "exc_stage",
    "exc_time",
    "exc_today_count",
    "exc_today_qty",
    "exc_type",
    "force_close_job",
    "lang_id",
    "lang_vi",
    "lang_zh_tw",
    "machine_kind_drill",
    "machine_kind_lathe",
    "machine_kind_mill",
    "machine_kind_other",
    "material_first_process",
    "new_password",
    "occupancy_clear_fault_hint",
    "occupancy_clear_selected",
    "occupancy_manage_count",
    "occupancy_manage_desc",
    "occupancy_manage_refresh",
    "occupancy_manage_title",
    "paste_erp_image",
    "paste_hint",
    "paste_shortcut_hint",
    "photo_job",
    "print_login_qr",
    "process_completed",
    "process_example",
    "process_lathe",
    "process_material",
    "process_mill",
    "process_offline",
    "process_progress",
    "prod_active_jobs",
    "prod_available",
    "prod_cannot_edit_stages",
    "prod_complete",
    "prod_complete_good",
    "prod_complete_qty",
    "prod_completed_batches",
    "prod_completed_by",
    "prod_continue_session",
    "prod_current_stage",
    "prod_edit_qty",
    "prod_elapsed",
    "prod_enter_control_no",
    "prod_good",
    "prod_incomplete",
    "prod_mold_qty",
    "prod_ng",
    "prod_not_completed",
    "prod_not_started",
    "prod_operating_stage",
    "prod_piece_time",
    "prod_piece_time_short",
    "prod_planned_qty",
    "prod_processed",
    "prod_production_label",
    "prod_query",
    "prod_recent_jobs",
    "prod_scan_barcode",
    "prod_setup_done",
    "prod_setup_label",
    "prod_start_at",
    "prod_started_by",
    "prod_status_now",
    "prod_status_overdue",
    "production_piece_time_missing",
    "qr_created",
    "qr_login_management",
    "quantity_example",
    "records_active",
    "records_completed",
    "records_completed_desc",
    "records_lathe_desc",
    "records_material_desc",
    "records_mill_desc",
    "records_offline_desc",
    "records_title",
    "regenerate_login_qr",
    "reset_password",
    "revoke_login_qr",
    "search_job",
    "setup_active_jobs",
    "setup_complete",
    "setup_completed",
    "setup_confirm",
    "setup_erp_qty",
    "setup_in_progress",
    "setup_mode",
    "setup_mode_production",
    "setup_ng",
    "setup_ng_qty",
    "setup_ng_reason",
    "setup_pending",
    "setup_process",
    "setup_recent_jobs",
    "setup_scan_barcode",
    "setup_select_machine",
    "setup_stage",
    "setup_stage_progress",
    "setup_total_stages",
    "stats_by_drawing",
    "stats_by_machine",
    "stats_cannot_compute",
    "stats_completed_work",
    "stats_deliverable_jobs",
    "stats_efficiency",
    "stats_empty",
    "stats_export_excel",
    "stats_history_unrecorded",
    "stats_ng",
    "stats_ng_drawing_count",
    "stats_ng_drawings",
    "stats_ng_qty",
    "stats_ng_rate",
    "stats_ng_registrar",
    "stats_operator",
    "stats_operator_achievement",
    "stats_overdue",
    "stats_overdue_seconds",
    "stats_overdue_work",
    "stats_overview",
    "stats_processed_jobs",
    "stats_production_achievement",
    "stats_search",
    "stats_search_drawing",
    "stats_setup",
    "stats_technicians",
    "stats_theory_time",
    "stats_today",
    "stats_top_reasons_jobs",
    "stats_week",
    "stats_workers",
    "status_label",
    "status_machining",
    "temp_close_process",
    "upload_first",
    "upload_job_image",
    "user_language",
    "view_login_qr",
    "view_records",
    "records_count_prefix",
    "records_count_suffix",
    "edit_job_structure",
    "process_category_a",
    "records_category_a_desc",
    "process_category_b",
    "records_category_b_desc",
    "process_category_c",
    "records_category_c_desc",
    "process_other",
    "records_other_desc",
    "drawing_or_control_no",
    "drawing_or_control_no_placeholder",
    "default_vendor",
    "edit_job_content",
    "save_job_content",
    "job_content_updated",
    "job_content_update_failed",
    "job_process_has_activity",
    "job_qr_work_offline_only",
    "module_erp",
    "module_packaging",
    "module_packaging_desc",
    "packaging_scan_hint",
    "packaging_detail",
    "packaging_new_guide",
    "packaging_existing_guide",
    "packaging_vendor",
    "packaging_created_at",
    "packaging_updated_at",
    "packaging_created_by",
    "packaging_updated_by",
    "packaging_photo_slot",
    "packaging_photo_note",
    "packaging_no_photo",
    "packaging_save",
    "packaging_saved",
    "packaging_save_failed",
    "packaging_no_permission",
    "packaging_drawing_required",
    "packaging_photo_invalid",
    "packaging_photo_too_large",
    "packaging_photo_folder_failed",
    "packaging_photo_write_failed",
    "packaging_photo_not_found",
    "packaging_unknown_action",
    "choose_from_gallery",
    "module_exception",
    "module_exception_desc",
    "module_war_room",
    "module_war_room_desc",
    "production_abnormal_history",
    "production_abnormal_history_desc",
    "war_room_auto_refresh",
    "war_room_refresh",
    "war_room_last_updated",
    "war_room_production",
    "war_room_setup",
    "war_room_abnormal",
    "war_room_fault",
    "war_room_awaiting_resume",
    "war_room_idle",
    "war_room_disabled",
    "war_room_load_failed",
    "war_room_no_permission",
    "war_room_machine_not_found",
    "war_room_unknown_action",
    "war_room_machine_detail",
    "war_room_current_work",
    "war_room_recent_abnormal",
    "war_room_recent_fault",
    "war_room_no_recent_abnormal",
    "war_room_no_recent_fault",
    "war_room_read_only_hint",
    "war_room_status",
    "war_room_process",
    "war_room_stage",
    "war_room_elapsed",
    "war_room_hour",
    "war_room_minute",
    "war_room_total_machines",
    "war_room_today_abnormal",
    "war_room_today_abnormal_time",
    "war_room_lathe_department",
    "war_room_mill_department",
    "war_room_other_department",
    "abnormal_history_today_count",
    "abnormal_history_today_time",
    "abnormal_history_status",
    "abnormal_history_status_all",
    "abnormal_history_status_open",
    "abnormal_history_status_closed",
    "abnormal_history_filters",
    "abnormal_history_date_range",
    "abnormal_history_search_hint",
    "abnormal_history_apply",
    "abnormal_history_clear",
    "abnormal_history_delete",
    "abnormal_history_delete_confirm",
    "abnormal_history_delete_success",
    "abnormal_history_delete_failed",
    "prod_abnormal_cannot_delete_open",
    "abnormal_history_empty",
    "abnormal_history_detail",
    "abnormal_history_open",
    "abnormal_history_closed",
    "abnormal_history_force_closed",
    "abnormal_history_force_closed_at",
    "abnormal_history_effective_time",
    "abnormal_history_wall_time",
    "abnormal_history_resumed_at",
    "abnormal_history_resumed_by",
    "abnormal_history_audit",
    "abnormal_history_no_audit",
    "abnormal_history_edit",
    "abnormal_history_manage_reason",
    "abnormal_history_manage_reason_required",
    "abnormal_history_read_only",
    "abnormal_history_load_failed",
    "scan_machine_qr",
    "current_machine",
    "rescan_machine",
    "rescan_job",
    "scan_job_barcode",
    "field_work_setup",
    "field_work_production",
    "continue_production",
    "prod_paused_by_fault",
    "prod_fault_handling",
    "prod_awaiting_resume",
    "prod_status_fault_paused",
    "prod_status_abnormal_paused",
    "prod_abnormal_pause",
    "prod_abnormal_end_continue",
    "prod_abnormal_active",
    "prod_abnormal_reason",
    "prod_abnormal_select_reason",
    "prod_abnormal_note",
    "prod_abnormal_note_optional",
    "prod_abnormal_resume_note_optional",
    "prod_abnormal_started_at",
    "prod_abnormal_paused_duration",
    "prod_abnormal_reported_by",
    "prod_abnormal_records",
    "prod_abnormal_count",
    "prod_force_closed_intervals",
    "prod_abnormal_other_note_required",
    "prod_abnormal_reason_tool_break",
    "prod_abnormal_reason_tool_wear",
    "prod_abnormal_reason_insert_replacement",
    "prod_abnormal_reason_tool_offset",
    "prod_abnormal_reason_workpiece_loose",
    "prod_abnormal_reason_fixture_problem",
    "prod_abnormal_reason_material_problem",
    "prod_abnormal_reason_dimension_problem",
    "prod_abnormal_reason_program_adjustment",
    "prod_abnormal_reason_other",
    "production_abnormal_report",
    "production_abnormal_resume",
    "production_abnormal_view",
    "production_abnormal_manage",
    "production_abnormal_admin",
    "prod_status_awaiting_resume",
    "prod_expected_end_paused",
    "prod_in_progress",
    "prod_completed",
    "prod_resume",
    "prod_resume_confirm",
    "prod_resume_success",
    "prod_resume_failed",
    "prod_fault_started_at",
    "prod_fault_records",
    "prod_fault_count",
    "prod_fault_start",
    "prod_maintenance_done",
    "prod_resume_at",
    "prod_fault_pause_period",
    "prod_effective_downtime",
    "prod_effective_downtime_total",
    "prod_view_fault_details",
    "prod_pause_duration",
    "prod_actual_elapsed",
    "prod_already_resumed",
    "prod_resume_need_maintenance",
    "prod_resume_machine_mismatch",
    "prod_maintenance_status",
    "prod_timing_paused",
    "setup_resume",
    "setup_resume_confirm",
    "setup_paused_by_fault",
    "setup_awaiting_resume",
    "setup_resume_success",
    "setup_resume_failed",
    "setup_resume_at",
    "setup_fault_records",
    "setup_fault_handling",
    "setup_timing_paused",
    "setup_already_resumed",
    "setup_resume_need_maintenance",
    "setup_resume_machine_mismatch",
    "stats_dept_lathe",
    "stats_dept_mill",
    "stats_dept_other",
    "stats_department",
    "stats_identity_unset",
    "stats_block_total",
    "stats_fault_downtime",
    "stats_idle_wait_time",
    "stats_machine_utilization",
    "stats_official_prod_time",
    "stats_setup_count",
    "stats_setup_time",
    "machine_fault",
    "clear_machine_fault",
    "machine_fault_active",
    "setup_job_force_closed",
    "machine_occupied",
    "undo_force_close_machine_held",
    "machine_fault_photos",
    "machine_fault_repair_photos",
    "fault_reason",
    "replaced_parts",
    "repair_method",
    "delete_fault_record",
    "delete_fault_record_confirm",
    "delete_fault_record_success",
    "export_excel",
    "machine_fault_handbook",
    "machine_fault_record_title",
    "machine_fault_export_pending_confirm",
    "export_anyway",
    "export_success",
    "export_failed",
    "dialog_cancel",
    "qr_scan_gun_hint",
    "qr_waiting_scan",
    "scan_use_barcode_gun",
    "scan_use_camera",
    "scan_refocus",
    "scan_format_mismatch",
    "camera_permission_denied",
    "scan_back_to_method",
    "scan_verifying",
    "qr_please_rescan",
    "scan_again",
    "employee_label_organization",
    "employee_job_title",
    "employee_label_optional",
    "employee_label_organization_too_long",
    "employee_job_title_too_long",
    "admin_machine_not_found",
    "admin_machine_name_zh",
    "admin_machine_name_id",
    "admin_machine_name_vi",
    "admin_machine_name_optional_hint",
    "admin_machine_name_required",
    "admin_edit_machine",
    "admin_save_machine_edit",
    "admin_delete_machine",
    "admin_delete_machine_confirm",
    "admin_delete_machine_confirm_body",
    "admin_machine_updated",
    "admin_machine_deleted",
    "admin_machine_not_disabled",
    "admin_machine_has_history",
    "admin_machine_builtin_no_delete",
    "back_previous",
    "back_system_home",
    "void_ng",
    "ng_void_confirm",
    "ng_void_deduct_hint",
    "ng_voided",
    "ng_void_success",
    "ng_not_registered",
    "ng_void_no_permission",
    "ng_already_voided",
    "login_success",
    "role_admin",
    "role_office",
    "role_technician",
    "role_worker",
    "admin_reminder_diag",
    "admin_reminder_diag_intro",
    "admin_reminder_diag_test_btn",
    "admin_reminder_diag_check_btn",
    "admin_reminder_diag_env",
    "admin_reminder_diag_monitor",
    "admin_reminder_diag_build_date",
    "admin_reminder_diag_is_web",
    "admin_reminder_diag_is_ios",
    "admin_reminder_diag_standalone",
    "admin_reminder_diag_doc_visibility",
    "admin_reminder_diag_taipei_now",
    "admin_reminder_diag_monitor_off",
    "admin_reminder_diag_started",
    "admin_reminder_diag_lifecycle",
    "admin_reminder_diag_visibility",
    "admin_reminder_diag_doc_hidden",
    "admin_reminder_diag_paused_flag",
    "admin_reminder_diag_last_event",
    "admin_reminder_diag_last_event_at",
    "admin_reminder_diag_last_check",
    "admin_reminder_diag_last_check_reason",
    "admin_reminder_diag_api_ok",
    "admin_reminder_diag_api_error",
    "admin_reminder_diag_incomplete",
    "admin_reminder_diag_overdue",
    "admin_reminder_diag_skip",
    "admin_reminder_diag_snoozed",
    "admin_reminder_diag_next_allow",
    "admin_reminder_diag_period",
    "admin_reminder_diag_dialog_open",
    "admin_reminder_diag_test_ok",
    "admin_reminder_diag_test_fail",
    "admin_reminder_diag_checked",
    "admin_reminder_diag_na",
    "admin_reminder_diag_push_note",
    "align_barcode_red_line",
    "align_qr_red_line",
    "qr_scan_no_code_timeout",
    "print_in_progress",
    "scan_job_title",
    "barcode_scanner",
    "scan_control_no",
    "scanner_auto_open_job",
    "scan_result",
    "not_scanned_yet",
    "rescan",
    "back_home",
    "control_no_missing",
    "scan_no_barcode",
    "scan_manual_input",
    "invalid_qr_login",
    "back_erp_home",
    // Shown before the server's texts arrive: the sign-in screen, the connection line, the
    // sign-in errors and the home's cards.
    "company_system_title",
    "module_erp_desc",
    "module_setup",
    "module_setup_desc",
    "module_production",
    "module_production_desc",
    "module_machine_fault",
    "module_machine_fault_desc",
    "module_stats",
    "module_stats_desc",
    "module_admin",
    "module_admin_desc",
    "field_work_desc",
    "job_qr_work_desc",
    "logout",
    "app_title",
    "nas_connecting",
    "nas_connected",
    "nas_api_error",
    "nas_connection_failed",
    "retry_connection",
    "employee_account",
    "password",
    "login",
    "scan_qr_login",
    "other_login_methods",
    "expired_qr_login",
    "qr_login_failed",
    "back_to_login",
    "camera_start_failed",
    "enter_account_password",
    "login_failed",
    "account_inactive_login",
    "login_connection_failed",
    "remember_keep_login",
    "session_expired_login",
    "session_restoring",
    "ng_ask_server_holds",
};

// The keys after them, in table order: field work's, the setup's and others.
const char* const kFollowingKeys[] = {
    "choose_field_work_action",
    "setup_not_completed",
    "machine_process_mismatch",
    "scan_correct_machine",
    "field_work_setup_active",
    "field_work_production_active",
    "field_work_sample_active",
    "continue_setup",
    "continue_sample",
    "sample_start_failed",
    "sample_started_refresh_failed",
    "setup_save_failed",
    "setup_refresh_failed",
    "setup_start_sample",
    "setup_complete_sample",
    "setup_mode_sample",
    "machine_occupied_scan_blocked",
    "machine_status_loading",
    "machine_status_mismatch",
    "machine_status_load_failed",
    "machine_data_anomaly",
    "machine_fault_active_banner",
    "fault_started_at",
    "fault_cleared_at",
    "machine_fault_start_confirm",
    "machine_fault_clear_confirm",
    "machine_fault_save_failed",
    "machine_fault_no_permission",
    "machine_fault_current",
    "machine_fault_history",
    "machine_fault_detail",
    "take_photo",
    "upload_photo",
    "machine_fault_take_upload",
    "machine_fault_photo_empty",
    "machine_fault_photo_selected",
    "machine_fault_photo_uploading",
    "machine_fault_photo_upload_success",
    "machine_fault_photo_uploaded_refresh_failed",
    "machine_fault_photo_pick_failed",
    "machine_fault_photo_folder_failed",
    "machine_fault_photo_base_missing",
    "machine_fault_photo_base_not_writable",
    "machine_fault_photo_year_folder_failed",
    "machine_fault_photo_month_folder_failed",
    "machine_fault_photo_fault_folder_failed",
    "machine_fault_photo_dir_not_writable",
    "machine_fault_photo_write_failed",
    "machine_fault_photo_db_failed",
    "machine_fault_photo_timeout",
    "machine_fault_photo_server_not_json",
    "machine_fault_photo_refresh_failed",
    "machine_fault_export_preparing",
    "machine_fault_export_photo_partial_failed",
    "machine_fault_photo_invalid",
    "machine_fault_photo_too_large",
    "machine_fault_photo_limit",
    "maintenance_pending",
    "maintenance_completed",
    "mark_maintenance_complete",
    "delete_photo",
    "delete_photo_confirm",
    "machine_fault_cleared",
    "machine_fault_card_active",
    "machine_fault_not_found",
    "machine_fault_filter_machine",
    "machine_fault_filter_status",
    "machine_fault_all_machines",
    "machine_fault_status_all",
    "machine_fault_no_active",
    "machine_fault_reported_by",
    "machine_fault_cleared_by",
    "machine_fault_stage",
    "machine_fault_export_machine",
    "machine_fault_export_status",
    "machine_fault_export_work_type",
    "machine_fault_export_record_no",
    "machine_fault_export_max_three",
    "machine_fault_export_photo_placeholder",
    "machine_fault_export_note",
    "machine_fault_work_idle",
    "machine_repair_history",
    "repair_date",
    "no_replaced_parts",
    "machine_repair_history_empty",
    "machine_fault_time",
    "machine_fault_period_year",
    "machine_fault_count",
    "machine_fault_cleared_total_time",
    "machine_fault_active_machine_count",
    "machine_fault_this_duration",
    "machine_fault_not_cleared",
    "machine_fault_by_machine",
    "machine_fault_total_duration",
    "machine_fault_invalid_period",
    "machine_fault_time_empty",
    "save",
    "setup_machine_no",
    "setup_current_process",
    "setup_enter_control_no",
    "setup_query",
    "setup_querying",
    "setup_drawing_no",
    "setup_stage_of",
    "setup_operator",
    "setup_started_at",
    "login_required",
    "no_control_no",
    "invalid_machine_qr",
    "job_not_found",
    "job_completed",
    "field_work_no_permission",
    "search_machine",
    "admin_machine_code",
    "employee_name_label",
    "admin_machine_name",
    "admin_enable",
    "admin_disable",
    "admin_add_machine",
    "admin_machine_code_locked",
    "stats_month",
    "stats_custom",
    "stats_from",
    "stats_to",
    "stats_cancel",
    "stats_ok",
    "setup_minutes",
    "duration_hours",
    "admin_reminder_diag_test_running",
    "admin_reminder_diag_session",
    "admin_reminder_diag_test_section",
    "admin_reminder_diag_logged_in",
    "admin_reminder_diag_identity",
    "admin_reminder_diag_role",
    "admin_reminder_diag_perms_ready",
    "admin_reminder_diag_has_reminder_perm",
    "admin_reminder_diag_cookie_present",
    "admin_reminder_diag_session_usable",
    "admin_reminder_diag_nav_ok",
    "admin_reminder_diag_not_started_reason",
    "admin_reminder_diag_last_ensure",
    "admin_reminder_diag_test_pressed_at",
    "admin_reminder_diag_test_result",
    "admin_reminder_diag_test_fail_reason",
    "admin_reminder_diag_pending",
    "admin_reminder_diag_snooze_details",
    "admin_reminder_diag_last_shown_run",
    "admin_reminder_diag_last_shown_at",
    "admin_reminder_diag_tick_in_flight",
    "system_connection_failed",
    "home_lists_failed",
    "prod_save_failed",
    "stats_timeout",
    "stats_server_error",
    "health_timeout",
    "health_gateway_failed",
    "prod_seconds",
    "prod_seconds_unit",
    "prod_overdue_minutes",
    "health_server_error",
    "health_nas_api_failed",
};

// Takes the array by reference so that N is deduced from it: a key added to or removed from one of
// the arrays above needs no separate count to be changed. Passing the array as a pointer would
// lose its length and the range loop below would not compile.
template <std::size_t N>
QStringList toList(const char* const (&keys)[N])
{
    QStringList list;
    // The array order is carried over unchanged, because eachTableStartsWithTheListedKeysInOrder
    // compares positions and not just membership. The keys are plain ASCII, so reading them as
    // Latin-1 is exact.
    for (const char* key : keys)
        list << QString::fromLatin1(key);
    return list;
}

// Reduces one language to its keys, keeping table order and any repeats. Both matter to the
// callers: the order tests compare these lists position by position, and keysAreUniquePerLanguage
// could not notice a repeat that had been dropped here.
QStringList keysOf(const AppTextFallbackLanguage& language)
{
    QStringList keys;
    // An entry is a pair of key and text, so first is the key; the text is left out so that
    // languages can be compared although their texts differ.
    for (const auto& entry : language.entries)
        keys << entry.first;
    return keys;
}

// Builds the set from keysOf, and the set drops repeated keys. Its size is therefore the number of
// different keys, which keysAreUniquePerLanguage holds against the number of entries.
QSet<QString> keySetOf(const AppTextFallbackLanguage& language)
{
    // The list is held in a local so that both iterators below belong to the same object. Two
    // separate keysOf calls would give the begin of one list and the end of another, which is
    // undefined behaviour.
    const QStringList keys = keysOf(language);
    return QSet<QString>(keys.cbegin(), keys.cend());
}

// Returns a reference into the table, so it relies on appTextFallbackTable handing out an object
// that outlives the call. The callers pass 0 for zh-TW, 1 for id and 2 for vi; reordering the
// languages in the table would change what those tests compare.
const AppTextFallbackLanguage& languageAt(int index)
{
    // The index is checked by at(), so a table with too few languages ends in an exception and not
    // in a read past its end. A negative index becomes a huge unsigned value and is refused the
    // same way.
    return appTextFallbackTable().at(std::size_t(index));
}

// Collects the markers in braces that a text holds, sorted and with repeats kept. Two texts
// compare equal when they use the same markers equally often, wherever the grammar of the language
// puts them. For example "Ảnh {n}\nChưa tải lên" gives a list with the single item {n}, and a text
// without markers gives an empty list.
QStringList placeholdersOf(const QString& text)
{
    // Matches one or more word characters between braces, so {n} counts while {} and { n } do not.
    // Without the Unicode option \w covers just ASCII letters, digits and the underscore. The
    // expression is static so that it is built once and not again for each text of the table.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\w+\\}"));
    QStringList found;
    // The loop header has no step of its own because next() in the body moves the iterator on;
    // calling next() twice per round would skip markers.
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    // Sorting removes the effect of word order: a text with {a} before {b} and its translation
    // with {b} before {a} both give {a}, {b}. Without it a correct translation could be reported
    // as wrong.
    found.sort();
    return found;
}

} // namespace

// Qt Test finds the tests through the meta-object: private slots run as tests, and a slot named
// like a test with _data added supplies its rows. That is why tellingRows and lookup must keep the
// same names as their _data partners. A failed check returns from the slot it stands in, so the
// later checks of that slot or row are skipped while the other tests still run.
class AppTextFallbackTest : public QObject {
    Q_OBJECT

private slots:
    // Fixes the number, order and size of the languages, which languageAt and the tests using it
    // take for granted. The language codes are compared exactly, including the capitals in zh-TW.
    void holdsThreeLanguagesInOrder()
    {
        const auto& table = appTextFallbackTable();
        // Must come before the indexed lines: a failed comparison leaves the test here, so
        // table[0] to table[2] are not reached when the table has another size.
        QCOMPARE(table.size(), std::size_t(3));
        QCOMPARE(table[0].language, QStringLiteral("zh-TW"));
        QCOMPARE(table[1].language, QStringLiteral("id"));
        QCOMPARE(table[2].language, QStringLiteral("vi"));
        // The count is written out so that an entry lost or added by accident shows up, even if it
        // happens in all three languages alike. Adding one key on purpose means adding its text to
        // the three tables and raising the three numbers here together.
        QCOMPARE(table[0].entries.size(), std::size_t(1212));
        QCOMPARE(table[1].entries.size(), std::size_t(1212));
        QCOMPARE(table[2].entries.size(), std::size_t(1212));
    }

    // Joins the two arrays in their order and expects the result as the beginning of each
    // language's keys. Entries may follow this beginning, such as prod_ask_has_ng, which neither
    // array lists; they are not checked here, but idAndViHoldZhTwsKeysInItsOrder still holds them
    // to one order across the languages.
    void eachTableStartsWithTheListedKeysInOrder()
    {
        // The arrays must be joined in this order, since the keys of the second follow those of
        // the first in the table. A key written twice in them could not be satisfied: this test
        // would ask for the repeat and keysAreUniquePerLanguage would refuse it.
        const QStringList listed = toList(kSharedKeys) + toList(kFollowingKeys);
        // Cuts the table's keys to the length of the listed ones before comparing. If a table is
        // shorter, mid() returns what there is, and the lists differ in length, so the test fails
        // and does not read too far.
        for (const auto& language : appTextFallbackTable())
            QCOMPARE(keysOf(language).mid(0, listed.size()), listed);
    }

    // Each language has its own text of every key, in one order: no key falls back to another language.
    void idAndViHoldZhTwsKeysInItsOrder()
    {
        // Comparing whole lists covers missing, extra, renamed and moved keys at once. The equal
        // sizes in holdsThreeLanguagesInOrder would not be enough: two tables can have the same
        // number of entries and still differ in one key.
        QCOMPARE(keysOf(languageAt(1)), keysOf(languageAt(0)));
        QCOMPARE(keysOf(languageAt(2)), keysOf(languageAt(0)));
    }

    // A key entered twice would make its text depend on which entry a search meets first;
    // tellingRows, for one, stops at the first match. The check works by size: if one of 1212
    // entries repeated another's key, the set would hold 1211 keys and the comparison would fail.
    void keysAreUniquePerLanguage()
    {
        // The cast brings the signed size of the Qt set to the unsigned type of the entries' size,
        // so that QCOMPARE gets two values of one type.
        for (const auto& language : appTextFallbackTable())
            QCOMPARE(std::size_t(keySetOf(language).size()), language.entries.size());
    }

    // Guards against entries that exist but tell the user nothing: a blank text, or a key left
    // standing in place of its translation. The first bad entry ends the test, so several mistakes
    // appear one run at a time.
    void noTextIsEmptyOrItsKey()
    {
        for (const auto& language : appTextFallbackTable()) {
            for (const auto& [key, text] : language.entries) {
                // Trimming first makes a text of nothing but spaces or line breaks count as empty.
                // The message joins language and key, such as "id dialog_cancel", because the
                // failing line alone would not tell which entry is meant.
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(language.language + u' ' + key));
                // The comparison is exact, so a text that merely resembles its key passes, for
                // instance one that differs in a capital letter.
                QVERIFY2(text != key, qPrintable(language.language + u' ' + key));
            }
        }
    }

    // Takes zh-TW as the reference and expects the id and vi texts to carry the same markers. A
    // marker that was dropped, translated or misspelled would no longer match what the zh-TW text
    // offers for filling in. For machine_fault_stage, "關卡 {n}" and "Tahap {n}" both give {n} and
    // pass; "Tahap {N}" would fail.
    void translationsKeepThePlaceholders()
    {
        // Indexed by key so that the reference is found without relying on equal positions in the
        // tables. This keeps the result meaningful even while idAndViHoldZhTwsKeysInItsOrder
        // fails.
        QHash<QString, QString> zhTw;
        for (const auto& [key, text] : languageAt(0).entries)
            zhTw.insert(key, text);
        // Positions 1 and 2 are id and vi; position 0 is left out because it is the reference
        // itself.
        for (int index : {1, 2}) {
            // For a key that zh-TW lacks, value() gives an empty string, which has no markers. A
            // translation without markers would then pass here, and it is
            // idAndViHoldZhTwsKeysInItsOrder that reports the surplus key.
            for (const auto& [key, text] : languageAt(index).entries)
                QVERIFY2(placeholdersOf(text) == placeholdersOf(zhTw.value(key)),
                         qPrintable(languageAt(index).language + u' ' + key));
        }
    }

    // Spells out some texts in full, so that a text swapped between languages or keys is noticed;
    // the structural tests would let such a swap pass. The sample includes a text equal in all
    // languages, texts with a marker, one with a line break and one whose key stands outside the
    // arrays above.
    void tellingRows_data()
    {
        // The values streamed into a row below must follow the order of these columns. All three
        // are strings, so an exchange of key and text would not be caught as a type error but
        // would show as failing rows.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // The texts are UTF-16 literals, which carry the Chinese and Vietnamese characters
        // directly to fromUtf16. A row names its key once and holds the three texts side by side,
        // so a translation can be compared with its neighbours while editing.
        const struct {
            const char* key;
            const char16_t* zhTw;
            const char16_t* id;
            const char16_t* vi;
        } rows[] = {
            {"offline_process_sequence", u"製程順序", u"Urutan proses", u"Trình tự công đoạn"},
            {"back_previous", u"返回上一頁", u"Kembali ke halaman sebelumnya", u"Quay lại trang trước"},
            {"back_system_home", u"返回系統首頁", u"Kembali ke beranda sistem", u"Về trang chủ hệ thống"},
            {"scan_verifying", u"正在驗證，請稍候", u"Sedang memverifikasi, harap tunggu",
             u"Đang xác minh, vui lòng đợi"},
            {"role_worker", u"作業員", u"Operator", u"Công nhân"},
            {"login_success", u"登入成功", u"Login berhasil", u"Đăng nhập thành công"},
            {"dialog_cancel", u"取消", u"Batal", u"Hủy"},
            {"app_title", u"Tovra ERP", u"Tovra ERP", u"Tovra ERP"},
            {"machine_fault_stage", u"關卡 {n}", u"Tahap {n}", u"Giai đoạn {n}"},
            {"setup_minutes", u"分鐘", u"menit", u"phút"},
            {"duration_hours", u"小時", u"jam", u"giờ"},
            {"prod_seconds", u"秒", u"detik", u"giây"},
            {"system_connection_failed", u"系統連線失敗", u"Koneksi sistem gagal", u"Kết nối hệ thống thất bại"},
            {"login_connection_failed", u"登入失敗，請檢查網路連線", u"Login gagal, periksa koneksi",
             u"Đăng nhập thất bại, kiểm tra kết nối"},
            {"machine_fault_export_photo_placeholder", u"照片 {n}\n尚未上傳", u"Foto {n}\nBelum diunggah",
             u"Ảnh {n}\nChưa tải lên"},
            // The words of the completion's question, which opens from a button.
            {"prod_ask_has_ng", u"本批是否有 NG？", u"Apakah batch ini ada NG?", u"Lô này có NG không?"},
        };
        // Turns each entry into three test rows, one per language, so the 16 entries give 48 runs
        // of tellingRows. A wrong text in one language is then reported by itself and does not
        // hide the result of the other two.
        for (const auto& row : rows) {
            const QString key = QString::fromLatin1(row.key);
            // The row name is formatted from language and key, for example "zh-TW login_success",
            // which also lets a single row be picked when running the test. fromUtf16 is given no
            // length and reads up to the literal's closing null.
            QTest::addRow("zh-TW %s", row.key) << QStringLiteral("zh-TW") << key << QString::fromUtf16(row.zhTw);
            QTest::addRow("id %s", row.key) << QStringLiteral("id") << key << QString::fromUtf16(row.id);
            QTest::addRow("vi %s", row.key) << QStringLiteral("vi") << key << QString::fromUtf16(row.vi);
        }
    }

    // A transport failure is exactly when the server's texts cannot be loaded: every key a client
    // gives a screen for one has a built-in text in every language.
    void everyTransportFailureKeyHasABuiltInText()
    {
        // Without this line an empty list of keys would make the loops below run zero times, and
        // the test would pass without having checked anything.
        QVERIFY(!TransportFailureKey::all.empty());
        for (const QLatin1String key : TransportFailureKey::all) {
            // The codes must be spelled exactly as in the table. A code the lookup does not know
            // is answered from zh-TW, so a typing mistake here would quietly test zh-TW a second
            // time.
            for (const char* language : {"zh-TW", "id", "vi"}) {
                // The optional is tested for holding a value, not for what the text says. Whether
                // the text is usable is left to noTextIsEmptyOrItsKey, which goes through the
                // whole table.
                QVERIFY2(appTextFallback(QString::fromLatin1(language), key),
                         qPrintable(QString::fromLatin1(language) + u' ' + key));
            }
        }
    }

    // Searches the table itself and leaves appTextFallback aside, so a failure here points to the
    // stored data. The function is covered by lookup and lookupAgreesWithTheTable; if those fail
    // while this passes, the fault lies in the lookup and not in the texts.
    void tellingRows()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // The begin and end iterators come from separate calls, so the search is valid only if
        // appTextFallbackTable returns the same object both times. The same condition applies to
        // the comparison with cend() below.
        const auto it = std::find_if(appTextFallbackTable().cbegin(), appTextFallbackTable().cend(),
                                     [&](const auto& entry) { return entry.language == language; });
        // Has to stand before the next search, which dereferences the iterator: for a language
        // that is not in the table it would be the end iterator.
        QVERIFY(it != appTextFallbackTable().cend());
        const auto row = std::find_if(it->entries.cbegin(), it->entries.cend(),
                                      [&](const auto& entry) { return entry.first == key; });
        // Likewise protects the access to the text below, and it separates two kinds of failure: a
        // missing key stops here, a differing text at the comparison.
        QVERIFY(row != it->entries.cend());
        // Compares the whole text exactly, with its punctuation, line break and unfilled marker,
        // so an intended change of wording has to be made in the rows as well.
        QCOMPARE(row->second, text);
    }

    // Lists the rules of the lookup by example: a known language gives its own text, an unknown
    // one gives the zh-TW text, and an unknown key gives no text in whichever language is asked.
    // The sample keys have different texts in the languages concerned, so an answer from the wrong
    // language cannot pass unnoticed.
    void lookup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        // An optional keeps "no text found" apart from an empty text. The streamed values have to
        // be of exactly this type, which is why the rows below wrap their strings explicitly.
        QTest::addColumn<std::optional<QString>>("expected");
        // A typed empty optional is needed for the rows without a result: std::nullopt has a type
        // of its own and would not match the column.
        const std::optional<QString> none;
        QTest::newRow("own language zh-TW") << QStringLiteral("zh-TW") << QStringLiteral("back_previous")
                                            << std::optional<QString>(QStringLiteral("返回上一頁"));
        QTest::newRow("own language id") << QStringLiteral("id") << QStringLiteral("back_previous")
                                         << std::optional<QString>(QStringLiteral("Kembali ke halaman sebelumnya"));
        QTest::newRow("own language vi") << QStringLiteral("vi") << QStringLiteral("dialog_cancel")
                                         << std::optional<QString>(QStringLiteral("Hủy"));
        // The code "en" is not one of the three languages, so the expected text equals the one in
        // the zh-TW row above. The fallback concerns the language alone; a key that does not exist
        // has no fallback, as the last rows show.
        QTest::newRow("unknown language uses zh-TW") << QStringLiteral("en") << QStringLiteral("back_previous")
                                                     << std::optional<QString>(QStringLiteral("返回上一頁"));
        // "ID" is not taken for "id": matching without regard to case would return "Login
        // berhasil", while the expected "登入成功" shows that the code was treated as unknown.
        QTest::newRow("language codes match exactly") << QStringLiteral("ID") << QStringLiteral("login_success")
                                                      << std::optional<QString>(QStringLiteral("登入成功"));
        // A language that was not set is handled like an unknown code and is not an error, so a
        // caller without a chosen language still gets a text.
        QTest::newRow("empty language uses zh-TW")
            << QString() << QStringLiteral("role_worker") << std::optional<QString>(QStringLiteral("作業員"));
        // The Indonesian "menit" differs from the Chinese "分鐘", so this row would fail if the key
        // were answered from zh-TW.
        QTest::newRow("id of a key found in the sources") << QStringLiteral("id") << QStringLiteral("setup_minutes")
                                                          << std::optional<QString>(QStringLiteral("menit"));
        // The marker {n} is expected back unchanged: the lookup returns the stored text, and
        // putting in the number is left to whoever asked for it.
        QTest::newRow("vi of a key found in the sources")
            << QStringLiteral("vi") << QStringLiteral("machine_fault_stage")
            << std::optional<QString>(QStringLiteral("Giai đoạn {n}"));
        // A key that is not in the table must give nothing at all, neither the key itself nor an
        // empty string. Callers can therefore tell a missing text from a found one by testing the
        // optional.
        QTest::newRow("unknown key") << QStringLiteral("id") << QStringLiteral("no_such_key") << none;
        // Repeats the case in zh-TW, the language used as the fallback, to show that asking it
        // directly does not change the result for an unknown key.
        QTest::newRow("unknown key in zh-TW") << QStringLiteral("zh-TW") << QStringLiteral("no_such_key") << none;
        // An empty key is an ordinary unknown key: it gives no text and does not match some first
        // entry.
        QTest::newRow("empty key") << QStringLiteral("vi") << QString() << none;
    }

    // Runs once per row of lookup_data. Comparing the optionals covers both sides of the result: a
    // text where none is expected fails, and so does a missing text or a different one.
    void lookup()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(appTextFallback(language, key), expected);
    }

    // Extends the few samples of lookup to the whole table, which with three languages of 1212
    // entries makes 3636 lookups. It ties the function to the data that the other tests examine,
    // so what they establish about the table also holds for what a caller receives for these
    // languages and keys.
    void lookupAgreesWithTheTable()
    {
        for (const auto& language : appTextFallbackTable()) {
            // The expected text is wrapped in an optional so that both sides have the same type; a
            // lookup that finds nothing then fails as a mismatch and is not dereferenced.
            for (const auto& [key, text] : language.entries)
                QCOMPARE(appTextFallback(language.language, key), std::optional<QString>(text));
        }
    }
};

// The class is declared in a source file and not in a header, so its meta-object code has to be
// included here through the .moc line below. That line must stay after the class, since the
// generated code needs the full declaration; without it the slots could not be found and the
// program would not link.
TOVRA_TEST(AppTextFallbackTest)

#include "app_text_fallback_test.moc"
