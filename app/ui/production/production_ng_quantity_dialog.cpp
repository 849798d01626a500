/*
 * Builds a fresh dialog for each call, waits for it in a coroutine and hands back the raw text,
 * which the caller has to judge.
 */
#include "ui/production/production_ng_quantity_dialog.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<std::optional<QString>> askProductionNgQuantity(QWidget* parent, QString current)
{
    // The parent owns the dialog and may delete it during the wait; the QPointer then turns null.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("ngQuantityDialog"));
    dialog->setWindowTitle(appText("edit_production_ng"));
    dialog->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addWidget(dialogHeading(dialog, appText("edit_production_ng")));
    auto* field = new LabeledTextField(dialog);
    field->setObjectName(QStringLiteral("ngQuantityField"));
    field->setLabel(appText("setup_ng_qty"));
    field->setText(current);
    // Only a hint to on-screen keyboards, not a validator: letters, a sign or nothing at all can
    // still be typed and returned.
    field->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(appText("setup_cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* confirm = buttons->addButton(appText("setup_confirm"), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    closeOnClickOutside(dialog);
    field->input()->setFocus();
    const int result = co_await awaitDialog(dialog);
    // A dialog deleted with its parent counts as a cancel. It is tested first because field, its
    // child, is gone with it and must not be read.
    if (!dialog || result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return field->text();
}
