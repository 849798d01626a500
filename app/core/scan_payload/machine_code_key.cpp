/*
 * Trims and upper-cases a machine code, so " cnc-01 " becomes "CNC-01".
 */
#include "core/scan_payload/machine_code_key.h"

QString normalizeMachineCodeKey(const QString& machineCode)
{
    return machineCode.trimmed().toUpper();
}
