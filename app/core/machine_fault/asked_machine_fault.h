#pragma once

#include "core/machine_fault/machine_fault_api.h"
#include "core/machine_fault/machine_fault_info.h"

#include <QString>
#include <QCoroTask>

#include <optional>

// What a run's screen shows of its machine's fault when the order's state shows none: the fault
// endpoint's answer for the machine. None when the state shows a fault, no machine is known or the
// question fails: the state's then stands. The client is a copy, since the screen may go meanwhile.
QCoro::Task<std::optional<MachineFaultInfo>> askedMachineFault(MachineFaultApi api, bool stateShowsFault,
                                                               QString machineCode);
