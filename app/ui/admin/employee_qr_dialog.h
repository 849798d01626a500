#pragma once

#include <QString>
#include <QCoroTask>

class QWidget;

// The employee's login QR, black, 220 × 220 (nothing in its place when it cannot be encoded),
// under the name and account as typed. Completes when it is closed; the payload is dropped
// with the dialog.
QCoro::Task<void> showEmployeeQrDialog(QWidget* context, QString name, QString account, QString payload);
