#include "ui/toolkit/multi_line_field.h"

#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

MultiLineField::MultiLineField(int lines, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _label = plainTextLabel(this, 13, QFont::Normal, ThemeColor::secondaryText);
    _label->setWordWrap(false);
    _label->setObjectName(QStringLiteral("fieldLabel"));
    layout->addWidget(_label);
    _input = new QPlainTextEdit(this);
    _input->setTabChangesFocus(true);
    _input->setFixedHeight(_input->fontMetrics().lineSpacing() * lines + 16);
    layout->addWidget(_input);
    setFocusProxy(_input);
}

QString MultiLineField::text() const
{
    return _input->toPlainText();
}

void MultiLineField::setText(const QString& text)
{
    _input->setPlainText(text);
}

void MultiLineField::setLabel(const QString& label)
{
    _label->setText(label);
}
