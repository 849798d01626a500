/*
 * Turns the machine-status reply into a struct with fallbacks, and tests whether such an answer
 * fits the scanned code. The test compares normalized keys, so spellings that normalize alike
 * count as the same machine.
 */
#include "core/field_work/field_work_machine_status.h"

#include "core/scan_payload/machine_code_key.h"

FieldWorkMachineStatus FieldWorkMachineStatus::fromJson(const Json& json, const QString& askedCode)
{
    jsonRequireMapsOrAbsent(json, {"machine", "occupancy", "permissions"}, "field work machine status");
    const Json& machine = jsonMember(json, "machine");
    const Json& occupancy = jsonMember(json, "occupancy");

    FieldWorkMachineStatus status;
    status.machineCode = jsonTextOpt(machine, "machine_code").value_or(askedCode);
    status.machineId = jsonText(machine, "machine_id");
    if (status.machineId.isEmpty()) {
        status.machineId = status.machineCode;
    }
    status.name = jsonTextOpt(machine, "name").value_or(askedCode);
    // A missing occupancy is read as an empty object, which gives the status "idle".
    status.occupancy = MachineOccupancy::fromJson(occupancy.is_null() ? Json::object() : occupancy);
    status.canReportFault = jsonFlag(jsonMember(json, "permissions"), "machine_fault_report", FlagRule::TrueOnly);
    return status;
}

// An empty scanned key matches nothing, whereas an empty occupancy or run key is let through, as
// it contradicts nothing. A machine answered as M1 with a run on M2 fails for a scan of M1.
bool fieldWorkMachineStatusBelongsTo(const MachineOccupancy& occupancy, const QString& machineCode,
                                     const QString& machineId, const QString& scannedCode)
{
    const QString scanned = normalizeMachineCodeKey(scannedCode);
    if (scanned.isEmpty()) {
        return false;
    }
    const QString answer = normalizeMachineCodeKey(machineCode.isEmpty() ? machineId : machineCode);
    if (answer != scanned) {
        return false;
    }
    const QString occupied = normalizeMachineCodeKey(occupancy.machineId);
    if (!occupied.isEmpty() && occupied != scanned) {
        return false;
    }
    const QString runMachine = normalizeMachineCodeKey(occupancy.runMachineCode);
    return runMachine.isEmpty() || runMachine == scanned;
}
