/*
 * Wraps a QLineEdit whose text passes through unchanged in both directions, while the hint goes
 * through shownText() first.
 */
#include "ui/toolkit/labeled_text_field.h"

#include "ui/toolkit/plain_text_label.h"

#include <QLineEdit>

LabeledTextField::LabeledTextField(QWidget* parent)
    : CaptionedField(parent)
{
    _input = new QLineEdit(this);
    // A minimum, so the input can still grow taller.
    _input->setMinimumHeight(44);
    setInput(_input);
}

QString LabeledTextField::text() const
{
    return _input->text();
}

void LabeledTextField::setText(const QString& text)
{
    _input->setText(text);
}

void LabeledTextField::setHint(const QString& hint)
{
    _input->setPlaceholderText(shownText(hint));
}
