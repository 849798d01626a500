/*
 * Builds the edit dialog from the item, suspends until it is closed and returns the field texts or
 * nothing. The item and the vendor names are taken by value, so they stay valid in the coroutine
 * while the caller moves on. The fields are plain pointers to widgets inside the dialog, so after
 * the wait they may be read only while the dialog still exists.
 */
#include "ui/outsource/outsource_item_edit_dialog.h"

#include "core/l10n/app_text.h"
#include "ui/outsource/vendor_chips.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/multi_line_field.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

LabeledTextField* field(QDialog* dialog, const char* name, const char* labelKey, const QString& text)
{
    // Parented to the dialog at once, so the field is deleted with it; labelKey is the key of a
    // text, not the text shown.
    auto* field = new LabeledTextField(dialog);
    field->setObjectName(QLatin1String(name));
    field->setLabel(appText(labelKey));
    field->setText(text);
    return field;
}

} // namespace

QCoro::Task<std::optional<OutsourceItemEdit>> askOutsourceItemEdit(QWidget* parent, OutsourceOrderItem item,
                                                                   QStringList vendors)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("itemEditDialog"));
    const QString title = appText("outsource_order_edit_item");
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(480);
    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(10);
    layout->addWidget(dialogHeading(dialog, title));

    LabeledTextField* vendor = field(dialog, "vendorField", "outsource_order_vendor", item.vendorName);
    layout->addWidget(vendor);
    // The chips are given the vendor field's own line edit, so that field has to be made first.
    // Without vendor names no chip row is added.
    if (!vendors.isEmpty()) {
        layout->addWidget(new VendorChips(vendors, vendor->input(), dialog));
    }
    LabeledTextField* spec = field(dialog, "productSpecField", "outsource_order_product_spec", item.productSpec);
    layout->addWidget(spec);
    LabeledTextField* quantity =
        field(dialog, "quantityField", "outsource_order_quantity", QString::number(item.quantity));
    // Only a hint for on-screen keyboards: letters can still be typed or pasted, so the returned
    // quantity need not be a number.
    quantity->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(quantity);
    // The default is filled in as real text, so saving an item with an empty unit untouched
    // returns "PCS", not an empty unit.
    LabeledTextField* unit =
        field(dialog, "unitField", "outsource_order_unit", item.unit.isEmpty() ? QStringLiteral("PCS") : item.unit);
    unit->setHint(QStringLiteral("PCS"));
    layout->addWidget(unit);
    auto* note = new MultiLineField(2, dialog);
    note->setObjectName(QStringLiteral("itemNoteField"));
    note->setLabel(appText("outsource_order_item_note"));
    note->setText(item.itemNote);
    layout->addWidget(note);

    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(appText("dialog_cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* save = buttons->addButton(appText("outsource_order_save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // Becomes null if the dialog is destroyed during the wait, for example together with its
    // parent.
    QPointer<QDialog> open(dialog);
    const int result = co_await awaitDialog(dialog);
    // The second test keeps the fields from being read after the dialog is gone; that case counts
    // as a cancel.
    if (result != QDialog::Accepted || !open) {
        co_return std::nullopt;
    }
    co_return OutsourceItemEdit{vendor->text(), spec->text(), quantity->text(), unit->text(), note->text()};
}
