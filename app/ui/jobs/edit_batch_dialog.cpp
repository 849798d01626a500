/*
 * Asks for a corrected quantity and NG quantity and turns the two texts into an EditBatchResult.
 * showEditBatchDialog awaits the dialog and reads correction() only when it was accepted. The
 * confirm button accepts whatever was typed, so the caller has to ask refusalKey() before it uses
 * the result.
 */
#include "ui/jobs/edit_batch_dialog.h"

#include "core/jobs/quantity_input.h"
#include "core/l10n/app_text.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* numberField(QWidget* parent, QVBoxLayout* layout, const char* labelKey, const QString& text,
                       const char* objectName)
{
    PlainTextLabel* label = plainTextLabel(parent, 14);
    label->setText(appText(labelKey));
    layout->addWidget(label);
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(objectName));
    // Only a hint to on-screen keyboards. Other characters can still be entered, so correction()
    // has to cope with text that is no number.
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setMinimumHeight(40);
    layout->addWidget(field);
    return field;
}

} // namespace

std::optional<QString> EditBatchResult::refusalKey() const
{
    if (qty <= 0) {
        return QStringLiteral("processing_qty_must_positive");
    }
    // Tested before the missing count, so a ruling with this refusal gets its own message whether
    // or not it carries a count.
    if (ng.refusal == NgCountRuling::Refusal::exceeds) {
        return QStringLiteral("ng_exceeds_processed");
    }
    if (!ng.count) {
        return QStringLiteral("ng_must_not_negative");
    }
    return std::nullopt;
}

EditBatchDialog::EditBatchDialog(const Json& batch, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("editBatchDialog"));
    setWindowTitle(appText("edit_batch"));
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(6);
    layout->addWidget(dialogHeading(this, appText("edit_batch")));
    layout->addSpacing(10);
    // A batch without planned_qty shows "0", and confirming that unchanged is refused by the check
    // for a quantity above 0.
    _qtyField = numberField(this, layout, "edit_batch_quantity",
                            jsonTextOpt(batch, "planned_qty").value_or(QStringLiteral("0")), "editBatchQtyField");
    layout->addSpacing(12);
    _ngField = numberField(this, layout, "edit_batch_ng_quantity",
                           jsonTextOpt(batch, "ng_qty").value_or(QStringLiteral("0")), "editBatchNgField");

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(appText("dialog_cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* confirm = buttons->addButton(appText("confirm_edit_batch"), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    closeOnClickOutside(this);
}

EditBatchResult EditBatchDialog::correction() const
{
    // Text that is no integer becomes 0, which refusalKey() reports as a quantity that is not
    // positive.
    const long long qty = integerFromInput(_qtyField->text()).value_or(0);
    // The NG input is judged against the quantity just typed, not against the one the batch came
    // with.
    return {qty, NgCount(qty, 0).total(_ngField->text())};
}

QCoro::Task<std::optional<EditBatchResult>> showEditBatchDialog(QWidget* parent, Json batch)
{
    auto* dialog = new EditBatchDialog(batch, parent);
    // The inputs are read after the dialog has closed, so the dialog must still exist when this
    // coroutine resumes.
    if (co_await awaitDialog(dialog) != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return dialog->correction();
}
