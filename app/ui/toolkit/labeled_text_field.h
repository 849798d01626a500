#pragma once

#include <QString>
#include <QWidget>

class PlainTextLabel;
class QLineEdit;

// A text input with its caption above it and a hint shown while it is empty.
class LabeledTextField : public QWidget {
    Q_OBJECT
public:
    explicit LabeledTextField(QWidget* parent = nullptr);

    QLineEdit* input() const { return _input; }
    QString text() const;
    void setText(const QString& text);
    void setLabel(const QString& label);
    QString label() const;
    void setHint(const QString& hint);

private:
    PlainTextLabel* _label;
    QLineEdit* _input;
};
