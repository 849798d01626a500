#pragma once

#include <QString>
#include <QWidget>

class PlainTextLabel;

// An input with its caption above it, small and secondary on one line; the input takes the
// field's focus. The kinds of input derive from it.
class CaptionedField : public QWidget {
    Q_OBJECT
public:
    void setLabel(const QString& label);
    QString label() const;

protected:
    explicit CaptionedField(QWidget* parent = nullptr);

    // Puts the derived field's input under the caption.
    void setInput(QWidget* input);

private:
    PlainTextLabel* _label;
};
