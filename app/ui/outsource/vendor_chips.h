#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;

// One chip per vendor name, in list order, wrapping onto further rows; pressing a chip puts
// its name into `target`.
class VendorChips : public QWidget {
    Q_OBJECT
public:
    VendorChips(const QStringList& vendors, QLineEdit* target, QWidget* parent = nullptr);
};
