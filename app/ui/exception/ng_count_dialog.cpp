/*
 * Asks for a count and hands back the text exactly as typed. showNgCountDialog creates the dialog,
 * waits for its end and turns everything but acceptance into nullopt; an accepted empty field is
 * an empty string, which is not the same.
 */
#include "ui/exception/ng_count_dialog.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

NgCountDialog::NgCountDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ngCountDialog"));
    setWindowTitle(appText("ng_count_title"));
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(6);
    layout->addWidget(dialogHeading(this, appText("ng_count_title")));
    layout->addSpacing(10);
    PlainTextLabel* label = plainTextLabel(this, 14);
    label->setText(appText("ng_count_label"));
    layout->addWidget(label);
    _field = new QLineEdit(QStringLiteral("0"), this);
    _field->setObjectName(QStringLiteral("ngCountField"));
    // Only a hint for on-screen keyboards: letters can still be typed, so the caller must check
    // the text.
    _field->setInputMethodHints(Qt::ImhDigitsOnly);
    _field->setMinimumHeight(40);
    layout->addWidget(_field);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(appText("dialog_cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* confirm = buttons->addButton(appText("ng_count_confirm"), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    _field->setFocus();
    // With the "0" selected, typing 5 gives "5" and not "05".
    _field->selectAll();
}

QString NgCountDialog::typed() const
{
    return _field->text();
}

QCoro::Task<std::optional<QString>> showNgCountDialog(QWidget* parent)
{
    // A QPointer, since the dialog may be destroyed during the wait, for example together with its
    // parent; the text can be read only while it lives.
    QPointer<NgCountDialog> dialog = new NgCountDialog(parent);
    const int result = co_await awaitDialog(dialog);
    if (!dialog || result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return dialog->typed();
}
