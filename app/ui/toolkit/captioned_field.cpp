/*
 * Stacks a one-line caption over an input that a derived class creates and hands to setInput,
 * which adds it to the column made in the constructor.
 */
#include "ui/toolkit/captioned_field.h"

#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QVBoxLayout>

CaptionedField::CaptionedField(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _label = plainTextLabel(this, 13, QFont::Normal, ThemeColor::secondaryText);
    _label->setWordWrap(false);
    _label->setObjectName(QStringLiteral("fieldLabel"));
    layout->addWidget(_label);
}

void CaptionedField::setInput(QWidget* input)
{
    layout()->addWidget(input);
    // Focus given to the field as a whole lands in the input.
    setFocusProxy(input);
}

void CaptionedField::setLabel(const QString& label)
{
    _label->setText(label);
}

QString CaptionedField::label() const
{
    return _label->text();
}
