/*
 * Decides whether a machine can take a new run, and builds the list of free machines from that
 * same check, so an offer and a refusal agree as long as the state stays locked between them.
 */
#include "machine_use.h"

#include "field_work_occupancy.h"
#include "machine_names.h"
#include "setup_work.h"

namespace devserver {

const Json* flaggedRunOn(const DevState& state, const std::string& machineCode)
{
    for (const Json& run : state.flaggedRuns) {
        // Both codes go through machineKey, so its results are compared and not the raw texts.
        if (machineKey(run.value("machine_code", "")) == machineKey(machineCode)) {
            return &run;
        }
    }
    return nullptr;
}

const char* machineStartRefusal(const DevState& state, const std::string& machineCode)
{
    // Occupancy is tested first, so a machine that is both occupied and faulty is refused as
    // occupied.
    if (runOnMachine(state, machineCode).run || flaggedRunOn(state, machineCode)) {
        return "machine_occupied";
    }
    if (machineFaultOf(state, machineCode).value("active", false)) {
        return "machine_fault_active";
    }
    return nullptr;
}

Json freeMachinesOfKind(const DevState& state, const std::string& kind, const std::string& language)
{
    Json offered = Json::array();
    for (const Json& machine : state.adminMachines) {
        const std::string code = machine.value("machine_code", "");
        if (machine.value("kind", "") != kind || !machine.value("is_active", false)
            || machineStartRefusal(state, code)) {
            continue;
        }
        offered.push_back(Json{{"code", code}, {"name", machineNameIn(state, code, language)}, {"kind", kind}});
    }
    return offered;
}

} // namespace devserver
