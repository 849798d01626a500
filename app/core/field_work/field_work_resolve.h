#pragma once

#include "core/machine_fault/machine_fault_info.h"
#include "core/net/json_read.h"

#include <QString>

#include <optional>

// The server's answer to a work order scanned at a machine: what may start or continue there,
// and why not.
struct FieldWorkResolve {
    QString machineName;
    QString controlNo;
    QString drawingNo;
    QString currentProcess;
    long long stageNo = 0;
    long long totalStages = 0;
    bool canSetup = false;
    bool canProduction = false;
    bool canContinueSetup = false;
    bool canContinueProduction = false;
    bool showProduction = true;
    std::optional<QString> setupBlockedReason;      // a translation key
    std::optional<QString> productionBlockedReason; // a translation key
    QString setupMachineName;                       // the machine the order was set up on
    MachineFaultInfo machineFault;

    // Missing or null sections read as empty; a section that is no object throws
    // std::invalid_argument.
    static FieldWorkResolve fromJson(const Json& json);
};

// Whether the screen offers to scan another work order at the same machine: only when nothing
// is allowed and a reason says this order does not belong on this machine.
bool canReturnToFieldWorkJobScan(const std::optional<FieldWorkResolve>& resolve);
