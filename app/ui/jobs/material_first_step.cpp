/*
 * Builds the fixed head of the process list from three labels, the last inside an outlined box.
 * The constructor creates the labels without words; refreshTexts fills them in and can be called
 * again whenever the texts have been loaded, so an owner has to call it at least once.
 */
#include "ui/jobs/material_first_step.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/rounded_panel.h"
#include "ui/toolkit/theme.h"

#include <QVBoxLayout>

MaterialFirstStep::MaterialFirstStep(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    _heading = plainTextLabel(this, 16, QFont::Bold);
    layout->addWidget(_heading);
    _note = plainTextLabel(this, 13, QFont::Normal, ThemeColor::secondaryText);
    layout->addWidget(_note);

    auto* box = new RoundedPanel(ThemeColor::panelFill, ThemeColor::boxOutline, 4, this);
    box->setObjectName(QStringLiteral("materialStepBox"));
    box->setMinimumHeight(44);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 8, 12, 8);
    // The step's name is a label and not an input, which is what keeps it read-only.
    _material = plainTextLabel(box, 15, QFont::Normal, ThemeColor::secondaryText);
    _material->setObjectName(QStringLiteral("materialStep"));
    boxLayout->addWidget(_material);
    layout->addWidget(box);
}

void MaterialFirstStep::refreshTexts()
{
    _heading->setText(appText("process"));
    _note->setText(appText("material_first_process"));
    _material->setText(appText("material"));
}
