#pragma once

#include "ui/toolkit/captioned_field.h"

#include <QString>

class QPlainTextEdit;

// A text input of several lines with its caption above it, as high as `lines` lines; longer
// text scrolls.
class MultiLineField : public CaptionedField {
    Q_OBJECT
public:
    explicit MultiLineField(int lines, QWidget* parent = nullptr);

    QPlainTextEdit* input() const { return _input; }
    QString text() const;
    void setText(const QString& text);

private:
    QPlainTextEdit* _input;
};
