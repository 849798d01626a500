#pragma once

#include "base/seam.h"

#include <QString>
#include <QCoroTask>

#include <memory>

// What an employee's login badge carries; the caller has trimmed the texts.
struct EmployeeQrLabel {
    QString account;
    QString name;
    QString jobTitle;
    QString organization;
    QString payload; // never stored nor logged
};

// Prints login badges; tests install a fake to see what would be printed.
class EmployeeQrLabelPrinter : public Seam<EmployeeQrLabelPrinter> {
public:
    virtual ~EmployeeQrLabelPrinter() = default;
    // Completes when the print dialog has been handled; throws when the badge cannot be built
    // or printed.
    virtual QCoro::Task<void> print(EmployeeQrLabel label) = 0;
};
template <>
std::unique_ptr<EmployeeQrLabelPrinter> Seam<EmployeeQrLabelPrinter>::createDefault();

QCoro::Task<void> printEmployeeQrLabel(EmployeeQrLabel label);
