#pragma once

#include <QString>

// The form in which two machine codes are compared: trimmed and upper case.
QString normalizeMachineCodeKey(const QString& machineCode);
