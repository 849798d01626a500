#pragma once

#include "core/field_work/machine_occupancy.h"
#include "core/net/json_read.h"

#include <QString>

// The server's answer to a scanned machine: which machine, what holds it, and whether the user
// may report a fault on it.
struct FieldWorkMachineStatus {
    QString machineCode;
    QString machineId; // the code when the server sent none
    QString name;      // as sent, untrimmed
    MachineOccupancy occupancy;
    bool canReportFault = false;

    // Reads the sections `machine`, `occupancy` and `permissions`; missing values fall back to
    // the code asked for. A section that is no object throws std::invalid_argument.
    static FieldWorkMachineStatus fromJson(const Json& json, const QString& askedCode);
};

// Whether a status answer describes the scanned machine: the answer's machine and the
// occupancy's machine (and the run's, when named) must all be the scanned one.
bool fieldWorkMachineStatusBelongsTo(const MachineOccupancy& occupancy, const QString& machineCode,
                                     const QString& machineId, const QString& scannedCode);
