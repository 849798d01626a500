#pragma once

#include <QString>
#include <QWidget>

class PlainTextLabel;
class QPlainTextEdit;

// A text input of several lines with its caption above it, as high as `lines` lines; longer
// text scrolls.
class MultiLineField : public QWidget {
    Q_OBJECT
public:
    explicit MultiLineField(int lines, QWidget* parent = nullptr);

    QPlainTextEdit* input() const { return _input; }
    QString text() const;
    void setText(const QString& text);
    void setLabel(const QString& label);

private:
    PlainTextLabel* _label;
    QPlainTextEdit* _input;
};
