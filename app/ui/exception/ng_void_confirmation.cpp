/*
 * Builds the text of the void question and awaits the answer of a destructive-style dialog.
 */
#include "ui/exception/ng_void_confirmation.h"

#include "core/exception/ng_record.h"
#include "core/l10n/app_text.h"
#include "ui/toolkit/dialogs.h"

QCoro::Task<bool> confirmNgVoid(QWidget* parent, Json record, QString quantity)
{
    // Not a coroutine: the texts are taken from the record at once, and the other function's task
    // is returned, so the record need not outlive this call.
    return confirmNgVoidOf(parent, jsonText(record, "drawing_no"), ngMachineText(record),
                           jsonText(record, "option_name"), std::move(quantity));
}

QCoro::Task<bool> confirmNgVoidOf(QWidget* parent, QString drawingNo, QString machine, QString reason, QString quantity)
{
    const QString colon = QStringLiteral(u"：");
    const QStringList lines{
        appText("setup_drawing_no") + colon + drawingNo,
        appText("setup_machine_no") + colon + machine,
        appText("setup_ng_reason") + colon + reason,
        appText("setup_ng_qty") + colon + quantity,
        appText("ng_void_deduct_hint"),
    };
    // The lines become one dialog text, one per row with the hint last.
    co_return co_await showConfirmDialog(parent, appText("ng_void_confirm"), lines.join(QLatin1Char('\n')),
                                         appText("dialog_cancel"), appText("void_ng"), ConfirmStyle::destructive);
}
