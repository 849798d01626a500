#include "ui/toolkit/labeled_text_field.h"

#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QLineEdit>
#include <QVBoxLayout>

LabeledTextField::LabeledTextField(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _label = plainTextLabel(this, 13, QFont::Normal, ThemeColor::secondaryText);
    _label->setWordWrap(false);
    _label->setObjectName(QStringLiteral("fieldLabel"));
    layout->addWidget(_label);
    _input = new QLineEdit(this);
    _input->setMinimumHeight(44);
    layout->addWidget(_input);
    setFocusProxy(_input);
}

QString LabeledTextField::text() const
{
    return _input->text();
}

void LabeledTextField::setText(const QString& text)
{
    _input->setText(text);
}

void LabeledTextField::setLabel(const QString& label)
{
    _label->setText(label);
}

QString LabeledTextField::label() const
{
    return _label->text();
}

void LabeledTextField::setHint(const QString& hint)
{
    _input->setPlaceholderText(shownText(hint));
}
