/*
 * Holds the permission key strings that the permission tree, the employee's key set and the screen
 * checks share. Keys placed in the tree can be ticked, as a parent or as a child of one; the last
 * group stays outside it and is handled by the load and save rules of PermissionSet. The strings
 * are compared with keys that come from the server, so changing one breaks the match with rights
 * already granted.
 */
#pragma once

// The permission keys an administrator can grant, and the older keys the client still honours.
// A key is also the translation key of its own label.
namespace PermissionKeys {

// Home shortcuts.
inline constexpr char fieldWork[] = "field_work";
// A child of "field_work" in the tree, apart from the other two machine fault rights, which sit
// under "module_machine_fault".
inline constexpr char machineFaultReport[] = "machine_fault_report";
inline constexpr char jobQrWork[] = "job_qr_work";
inline constexpr char outsourceWork[] = "outsource_work";
inline constexpr char outsourceOrder[] = "outsource_order";
inline constexpr char outsourceOrderDelete[] = "outsource_order_delete";

// Area 1.
inline constexpr char modulePackaging[] = "module_packaging";
// The parent of the ten keys that follow, down to "edit_job_structure".
inline constexpr char moduleErp[] = "module_erp";
inline constexpr char scanJob[] = "scan_job";
inline constexpr char searchJob[] = "search_job";
inline constexpr char viewRecords[] = "view_records";
inline constexpr char createJob[] = "create_job";
inline constexpr char photoJob[] = "photo_job";
inline constexpr char editBatch[] = "edit_batch";
inline constexpr char tempCloseProcess[] = "temp_close_process";
inline constexpr char forceCloseJob[] = "force_close_job";
inline constexpr char deleteJob[] = "delete_job";
inline constexpr char editJobStructure[] = "edit_job_structure";

// Area 2.
inline constexpr char moduleSetup[] = "module_setup";
inline constexpr char editStageCount[] = "edit_stage_count";
inline constexpr char changeSetupMode[] = "change_setup_mode";
inline constexpr char editSetupPieceTime[] = "edit_setup_piece_time";
inline constexpr char moduleProduction[] = "module_production";
// This key and the six after it are the children of "module_production".
inline constexpr char editProductionQuantity[] = "edit_production_quantity";
inline constexpr char productionOverdueReminder[] = "production_overdue_reminder";
inline constexpr char productionAbnormalReport[] = "production_abnormal_report";
inline constexpr char productionAbnormalResume[] = "production_abnormal_resume";
inline constexpr char productionAbnormalView[] = "production_abnormal_view";
inline constexpr char productionAbnormalManage[] = "production_abnormal_manage";
inline constexpr char productionAbnormalAdmin[] = "production_abnormal_admin";
inline constexpr char moduleWarRoom[] = "module_war_room";
inline constexpr char moduleMachineFault[] = "module_machine_fault";
inline constexpr char machineFaultManage[] = "machine_fault_manage";
inline constexpr char machineFaultClear[] = "machine_fault_clear";
inline constexpr char moduleException[] = "module_exception";
inline constexpr char moduleStats[] = "module_stats";

// Shared management.
inline constexpr char moduleAdmin[] = "module_admin";
// From here to "admin_system_info" are the six keys of adminSectionKeys(). Holding "module_admin"
// with none of them is read on loading as holding all six.
inline constexpr char adminEmployees[] = "admin_employees";
inline constexpr char adminPermissions[] = "admin_permissions";
inline constexpr char adminLanguage[] = "admin_language";
inline constexpr char adminMachines[] = "admin_machines";
inline constexpr char adminNgReasons[] = "admin_ng_reasons";
inline constexpr char adminSystemInfo[] = "admin_system_info";
// Shown beside "module_admin" but not one of its children, so the expansion of "module_admin" does
// not grant it and it does not count as a last administration key.
inline constexpr char machineOccupancyManage[] = "machine_occupancy_manage";

// Not in the tree: older forms kept for the accounts that still hold them, and rights that only
// the server's lists give.
inline constexpr char manageEmployees[] = "manage_employees";
// Like the key before it and the one after it, this gains its present form when a set is loaded,
// and the older key stays in the list.
inline constexpr char managePermissions[] = "manage_permissions";
inline constexpr char manageNgOptions[] = "manage_ng_options";
// When a set is saved with this key, "edit_production_ng" is sent too.
inline constexpr char editNgQuantity[] = "edit_ng_quantity";
inline constexpr char editProductionNg[] = "edit_production_ng";
inline constexpr char startBatch[] = "start_batch";
inline constexpr char completeBatch[] = "complete_batch";

} // namespace PermissionKeys
