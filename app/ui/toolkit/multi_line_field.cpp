/*
 * Wraps a QPlainTextEdit and exchanges plain text with it.
 */
#include "ui/toolkit/multi_line_field.h"

#include <QPlainTextEdit>

MultiLineField::MultiLineField(int lines, QWidget* parent)
    : CaptionedField(parent)
{
    _input = new QPlainTextEdit(this);
    _input->setTabChangesFocus(true);
    // Three lines with a spacing of 20 give 76 pixels, including 16 beyond the text.
    _input->setFixedHeight(_input->fontMetrics().lineSpacing() * lines + 16);
    setInput(_input);
}

QString MultiLineField::text() const
{
    return _input->toPlainText();
}

void MultiLineField::setText(const QString& text)
{
    _input->setPlainText(text);
}
