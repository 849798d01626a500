/*
 * Builds two small pieces for scan controls: a flat text button and a spinner with a centred line
 * of text below it.
 */
#include "ui/scan/scan_widgets.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton* makeScanTextButton(QWidget* parent, const char* objectName)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    // The disabled group is left out, so a disabled button keeps its usual disabled colour instead
    // of the highlight colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::Highlight));
    }
    button->setPalette(palette);
    return button;
}

ScanBusyNote::ScanBusyNote(int gap, int textPixelSize, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addWidget(new ProgressCircle(kSpinnerDiameter, this), 0, Qt::AlignHCenter);
    _text = plainTextLabel(this, textPixelSize, QFont::Normal, {}, Qt::AlignCenter);
    column->addWidget(_text);
    // The label is created without text; filling it here means construction and a later language
    // change use the same key.
    retranslate();
}

void ScanBusyNote::retranslate()
{
    _text->setText(appText("scan_verifying"));
}
