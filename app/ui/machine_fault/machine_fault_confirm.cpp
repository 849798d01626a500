/*
 * Wraps the shared confirm dialog with the fixed texts of three machine fault questions, so that
 * callers only await a bool before they start the write.
 */
#include "ui/machine_fault/machine_fault_confirm.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/dialogs.h"

QCoro::Task<bool> confirmMachineFaultStart(QWidget* parent)
{
    // The empty braces stand for the title; the cancel text comes before the confirm text in the
    // argument order.
    return showConfirmDialog(parent, {}, appText("machine_fault_start_confirm"), appText("dialog_cancel"),
                             appText("machine_fault"));
}

QCoro::Task<bool> confirmMachineFaultClear(QWidget* parent)
{
    // Cleared by mistake, a machine still broken is offered for work again.
    return showConfirmDialog(parent, {}, appText("machine_fault_clear_confirm"), appText("dialog_cancel"),
                             appText("clear_machine_fault"), ConfirmStyle::destructive);
}

QCoro::Task<bool> confirmMachineFaultRecordDelete(QWidget* parent)
{
    return showConfirmDialog(parent, {}, appText("delete_fault_record_confirm"), appText("dialog_cancel"),
                             appText("delete_fault_record"), ConfirmStyle::destructive);
}
