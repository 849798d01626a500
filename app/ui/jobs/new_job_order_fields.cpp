/*
 * Stacks the three inputs and the material step in one column. The inputs get neither labels nor
 * hints until refreshTexts runs, which also passes the call on to the material step. Owners read
 * and write the values through the field getters, as nothing is checked or stored here.
 */
#include "ui/jobs/new_job_order_fields.h"

#include "core/l10n/app_text.h"
#include "ui/jobs/material_first_step.h"
#include "ui/toolkit/labeled_text_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

NewJobOrderFields::NewJobOrderFields(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    _controlNo = new LabeledTextField(this);
    _controlNo->setObjectName(QStringLiteral("controlNoField"));
    layout->addWidget(_controlNo);
    _drawingNo = new LabeledTextField(this);
    _drawingNo->setObjectName(QStringLiteral("drawingNoField"));
    layout->addWidget(_drawingNo);
    _quantity = new LabeledTextField(this);
    _quantity->setObjectName(QStringLiteral("quantityField"));
    // A hint for input methods, not a validator: other characters can still be typed or pasted, so
    // readers must parse the text.
    _quantity->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(_quantity);
    _materialStep = new MaterialFirstStep(this);
    layout->addWidget(_materialStep);
}

void NewJobOrderFields::refreshTexts()
{
    _controlNo->setLabel(appText("control_no"));
    _drawingNo->setLabel(appText("drawing_no"));
    _drawingNo->setHint(appText("drawing_no_example"));
    _quantity->setLabel(appText("quantity"));
    _quantity->setHint(appText("quantity_example"));
    _materialStep->refreshTexts();
}
