#pragma once

#include <QString>
#include <QCoroTask>

class QWidget;

// A machine's QR (220 × 220, level L) under "machine_qr", with its name and code below it;
// a click outside closes it too. Completes when it is closed.
QCoro::Task<void> showMachineQrDialog(QWidget* context, QString machineCode, QString displayName, QString payload);
