#pragma once

#include "ui/toolkit/captioned_field.h"

#include <QString>

class QLineEdit;

// A text input with its caption above it and a hint shown while it is empty.
class LabeledTextField : public CaptionedField {
    Q_OBJECT
public:
    explicit LabeledTextField(QWidget* parent = nullptr);

    QLineEdit* input() const { return _input; }
    QString text() const;
    void setText(const QString& text);
    void setHint(const QString& hint);

private:
    QLineEdit* _input;
};
