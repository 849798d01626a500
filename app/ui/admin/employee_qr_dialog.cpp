/*
 * Shows an employee's name, account and login QR in a dialog. The coroutine builds the widgets,
 * passes the payload to the symbol box and then waits on the dialog, so a caller that awaits it
 * goes on only afterwards.
 */
#include "ui/admin/employee_qr_dialog.h"

#include "core/l10n/app_text.h"
#include "ui/admin/qr_symbol_box.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kEmployeeQrSide = 220;

PlainTextLabel* fieldLine(QWidget* dialog, const char* labelKey, const QString& value)
{
    PlainTextLabel* line = plainTextLabel(dialog, 15);
    line->setText(appText(labelKey) + QStringLiteral("：") + value);
    return line;
}

} // namespace

// The strings come by value, because a coroutine can outlive the caller's temporaries. A null
// context or an empty payload ends it at once, with no dialog and no message.
QCoro::Task<void> showEmployeeQrDialog(QWidget* context, QString name, QString account, QString payload)
{
    if (!context || payload.isEmpty()) {
        co_return;
    }
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("employeeQrDialog"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(12);
    layout->addWidget(dialogHeading(dialog, appText("employee_login_qr")));
    layout->addWidget(fieldLine(dialog, "employee_name_label", name));
    layout->addWidget(fieldLine(dialog, "employee_account", account));
    auto* symbol = new QrSymbolBox(payload, kEmployeeQrSide, dialog);
    symbol->setObjectName(QStringLiteral("employeeQrBox"));
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    // The symbol box has been given the payload by now, so this copy is dropped before the wait
    // instead of being held while the dialog is open.
    payload.clear();

    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(appText("close_dialog"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeDialogButton"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    co_await awaitDialog(dialog);
}
