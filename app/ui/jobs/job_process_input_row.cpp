/*
 * Lays out one editable row: a name field, a vendor field if the caller asks for one, and a remove
 * button. The button just emits removeRequested, so taking the row away is up to its owner. The
 * constructor sets no captions; refreshTexts must be called to fill them in and can be called
 * again to replace them.
 */
#include "ui/jobs/job_process_input_row.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QToolButton>

JobProcessInputRow::JobProcessInputRow(Vendor vendor, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _name = new LabeledTextField(this);
    _name->setObjectName(QStringLiteral("processNameField"));
    // The name takes twice the vendor's width.
    layout->addWidget(_name, 2);
    if (vendor == Vendor::shown) {
        _vendor = new LabeledTextField(this);
        _vendor->setObjectName(QStringLiteral("processVendorField"));
        layout->addWidget(_vendor, 1);
    }
    _remove = new QToolButton(this);
    _remove->setObjectName(QStringLiteral("removeProcessButton"));
    _remove->setIcon(toolkitIcon(ToolkitIcon::RemoveCircleOutline, ThemeColor::error));
    _remove->setIconSize(QSize(24, 24));
    _remove->setAutoRaise(true);
    _remove->setFixedSize(44, 44);
    connect(_remove, &QToolButton::clicked, this, &JobProcessInputRow::removeRequested);
    layout->addWidget(_remove, 0, Qt::AlignBottom);
}

void JobProcessInputRow::refreshTexts(const QString& nameLabel)
{
    _name->setLabel(nameLabel);
    _name->setHint(appText("process_example"));
    // A row made with Vendor::hidden never creates this field, so the pointer stays null.
    if (_vendor) {
        _vendor->setLabel(appText("default_vendor"));
    }
    _remove->setToolTip(appText("delete"));
}
