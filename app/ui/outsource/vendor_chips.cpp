/*
 * Lays out a button per vendor whose click overwrites the target field's text.
 */
#include "ui/outsource/vendor_chips.h"

#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/wrap_row_layout.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

VendorChips::VendorChips(const QStringList& vendors, QLineEdit* target, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vendorChips"));
    auto* layout = new WrapRowLayout(8, 8, this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Becomes null when the line edit is destroyed, so a chip that outlives its field does nothing
    // when pressed.
    QPointer<QLineEdit> field(target);
    for (const QString& vendor : vendors) {
        auto* chip = new QPushButton(shownText(vendor), this);
        chip->setObjectName(QStringLiteral("vendorChip"));
        chip->setProperty("outlined", true);
        connect(chip, &QPushButton::clicked, this, [field, vendor] {
            if (field) {
                // The field gets the vendor name itself, not the shownText form on the chip.
                field->setText(vendor);
            }
        });
        layout->addWidget(chip);
    }
}
