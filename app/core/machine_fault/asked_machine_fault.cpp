/*
 * Asks the endpoint only if the state shows no fault and the machine code is not empty, turning a
 * std::exception into nullopt.
 */
#include "core/machine_fault/asked_machine_fault.h"

#include <exception>

QCoro::Task<std::optional<MachineFaultInfo>> askedMachineFault(MachineFaultApi api, bool stateShowsFault,
                                                               QString machineCode)
{
    if (stateShowsFault || machineCode.isEmpty()) {
        co_return std::nullopt;
    }
    try {
        co_return co_await api.status(machineCode);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}
