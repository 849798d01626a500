#pragma once

#include <array>
#include <string_view>

// Every place in app/ui that opens a dialog, named "<file under app/ui> <function>", judged by
// what its answer does. A question whose answer sends a write that closes, voids, deletes,
// deactivates, revokes or clears is destroying: tests/e2e/destroying_questions_e2e_test drives
// each through a screen and presses Return. Every other dialog sends no such write, and says why.
// tests/ui/toolkit/destructive_confirmations_test fails on a dialog of app/ui listed in neither.

inline constexpr std::array kDestroyingQuestionSites{
    std::string_view("admin/admin_machines_page.cpp AdminMachinesPage::_confirmDelete"),
    std::string_view("admin/admin_occupancy_clear_page.cpp AdminOccupancyClearPage::_confirmClear"),
    std::string_view("admin/employee_edit_page.cpp EmployeeEditPage::_toggleActive"), // its deactivation
    std::string_view("admin/employee_edit_page.cpp EmployeeEditPage::_delete"),
    std::string_view("admin/employee_edit_page.cpp EmployeeEditPage::_generateQr"), // a re-issue revokes the badge
    std::string_view("admin/employee_edit_page.cpp EmployeeEditPage::_revokeQr"),
    std::string_view("exception/ng_void_confirmation.cpp confirmNgVoidOf"),
    std::string_view("field_work/offline_work_page_actions.cpp OfflineWorkPage::_tempClose"),
    std::string_view("field_work/offline_work_page_actions.cpp OfflineWorkPage::_forceClose"),
    std::string_view("jobs/job_detail_page_close_actions.cpp JobDetailPage::_forceCloseJob"),
    std::string_view("jobs/job_detail_page_close_actions.cpp JobDetailPage::_tempCloseProcess"),
    std::string_view("jobs/listed_job_deletion.cpp deleteListedJob"),
    std::string_view("machine_fault/machine_fault_confirm.cpp confirmMachineFaultClear"),
    std::string_view("machine_fault/machine_fault_confirm.cpp confirmMachineFaultRecordDelete"),
    std::string_view("machine_fault/machine_fault_detail_page.cpp MachineFaultDetailPage::_deletePhoto"),
    std::string_view("outsource/outsource_order_page.cpp OutsourceOrderPage::_deleteOpenedOrder"),
    std::string_view("outsource/pending_items_deletion_dialog.cpp choosePendingItemsToDelete"),
    std::string_view("production/production_abnormal_history_page.cpp ProductionAbnormalHistoryPage::_deleteRecord"),
};

// Dialogs whose answer takes nothing away: forms that add or save, pickers, what only shows,
// and questions that start, resume, reopen or record.
inline constexpr std::array kPlainDialogSites{
    std::string_view("admin/employee_qr_dialog.cpp showEmployeeQrDialog"),                          // shows the badge
    std::string_view("admin/machine_dialogs.cpp showAddMachineDialog"),                             // adds a machine
    std::string_view("admin/machine_dialogs.cpp showEditMachineDialog"),                            // saves its names
    std::string_view("admin/machine_qr_dialog.cpp showMachineQrDialog"),                            // shows a label
    std::string_view("exception/complete_ask_ng_dialog.cpp showCompleteAskNgDialog"),               // whether NG came
    std::string_view("exception/ng_count_dialog.cpp showNgCountDialog"),                            // records NG
    std::string_view("field_work/field_work_page_actions.cpp FieldWorkPage::_resumeFromFault"),     // resumes
    std::string_view("jobs/close_barcode_dialog.cpp showCloseBarcodeDialog"),                       // shows a barcode
    std::string_view("jobs/edit_batch_dialog.cpp showEditBatchDialog"),                             // corrects a batch
    std::string_view("jobs/job_detail_page_close_actions.cpp JobDetailPage::_undoForceCloseJob"),   // reopens
    std::string_view("jobs/job_detail_page_close_actions.cpp JobDetailPage::_completeMaterialQty"), // records
    std::string_view("jobs/job_structure_dialog.cpp showJobStructureDialog"),                       // saves the steps
    std::string_view("machine_fault/machine_fault_confirm.cpp confirmMachineFaultStart"),           // pauses the work
    std::string_view("machine_fault/machine_fault_detail_page.cpp MachineFaultDetailPage::_exportExcel"), // reads
    std::string_view("outsource/outsource_item_edit_dialog.cpp askOutsourceItemEdit"), // saves an item
    std::string_view("platform/file_dialogs.cpp runDialog"),                           // picks a file
    std::string_view("platform/print_dialog_printer.cpp PrintDialogPrinter::print"),   // picks a printer
    // corrects a pause's reason, audited
    std::string_view("production/production_abnormal_correction_dialog.cpp showProductionAbnormalCorrectionDialog"),
    std::string_view("production/production_abnormal_dialogs.cpp showProductionAbnormalReasonDialog"), // pauses
    std::string_view("production/production_abnormal_dialogs.cpp showProductionAbnormalResumeDialog"), // resumes
    std::string_view("production/production_ng_quantity_dialog.cpp askProductionNgQuantity"),          // records NG
    std::string_view("production/production_qty_edit_page.cpp ProductionQtyEditPage::_save"),   // corrects, audited
    std::string_view("production/production_reminder_dialog.cpp showProductionReminderDialog"), // reminds
    std::string_view("setup/piece_time_dialog.cpp askPieceTime"),                               // saves a time
    std::string_view("setup/setup_machine_dropdown.cpp SetupMachineDropdown::_openList"),       // picks a machine
    std::string_view("toolkit/date_picker.cpp pick"),                                           // picks a day
    std::string_view("toolkit/date_range_picker.cpp pick"),                                     // picks two days
    std::string_view("toolkit/photo_zoom_dialog.cpp showPhotoZoomDialog"),                      // shows a photo
};
