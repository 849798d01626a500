#pragma once

#include "ui/toolkit/labeled_text_field.h"

#include <QString>

// A read-only field with a caption that shows a date text and a calendar icon; a click on the
// field or the icon asks for a date picker (pickRequested). Disabled, it asks for nothing.
class DateField : public LabeledTextField {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

signals:
    void pickRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
