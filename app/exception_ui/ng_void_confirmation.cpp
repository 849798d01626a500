/*
 * Asks for confirmation before an NG record is voided, listing its details above the hint, and
 * returns the dialog's answer.
 */
#include "exception_ui/ng_void_confirmation.h"

#include "exception/ng_record.h"
#include "l10n/app_text.h"
#include "toolkit/dialogs.h"

// The record and quantity are taken by value so the coroutine keeps its own copies while it waits
// for the dialog.
QCoro::Task<bool> confirmNgVoid(QWidget* parent, Json record, QString quantity)
{
    const QString colon = QStringLiteral(u"：");
    const QStringList lines{
        appText("setup_drawing_no") + colon + jsonText(record, "drawing_no"),
        appText("setup_machine_no") + colon + ngMachineText(record),
        appText("setup_ng_reason") + colon + jsonText(record, "option_name"),
        appText("setup_ng_qty") + colon + quantity,
        appText("ng_void_deduct_hint"),
    };
    co_return co_await showConfirmDialog(parent, appText("ng_void_confirm"), lines.join(QLatin1Char('\n')),
                                         appText("dialog_cancel"), appText("void_ng"), ConfirmStyle::destructive);
}
