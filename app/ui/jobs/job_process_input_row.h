#pragma once

#include <QWidget>

class LabeledTextField;
class QToolButton;

// One process step being typed for a new order: its name, for a recognised step also its
// vendor, and a button that asks to remove the row.
class JobProcessInputRow : public QWidget {
    Q_OBJECT
public:
    enum class Vendor { hidden, shown };

    explicit JobProcessInputRow(Vendor vendor, QWidget* parent = nullptr);

    LabeledTextField* nameField() const { return _name; }
    // Null when the row has no vendor input.
    LabeledTextField* vendorField() const { return _vendor; }
    QToolButton* removeButton() const { return _remove; }

    // The name input's caption, its hint "process_example", the vendor caption
    // "default_vendor" and the remove button's tooltip "delete".
    void refreshTexts(const QString& nameLabel);

signals:
    void removeRequested();

private:
    LabeledTextField* _name;
    LabeledTextField* _vendor = nullptr;
    QToolButton* _remove;
};
