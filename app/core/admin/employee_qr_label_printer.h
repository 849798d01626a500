#pragma once

#include "core/admin/employee_qr_label_pdf.h"
#include "core/base/seam.h"

#include <QString>
#include <QCoroTask>

#include <memory>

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
