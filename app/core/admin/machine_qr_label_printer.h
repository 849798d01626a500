#pragma once

#include <QString>
#include <QCoroTask>

// Builds the machine label and hands it to the print dialog as "TovraMachineQr" on 50 × 80 mm
// paper. Completes when the dialog has been handled, printed or cancelled; throws when the
// label cannot be built or the dialog fails.
QCoro::Task<void> printMachineQrLabel(QString machineCode, QString displayName, QString payload);
