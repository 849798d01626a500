/*
 * Works out which machines a setup may run on and how a chosen code is labelled. The kind derived
 * from the job filters the server's offers first; the catalog is used when that leaves nothing.
 * The label and the offer check then work on whichever list the caller passes.
 */
#include "core/setup/setup_machines.h"

#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"

#include <algorithm>

std::vector<SetupMachineOption> setupMachinesForPayload(const SetupPayload& payload)
{
    const QString kind = setupMachineKindFromProcess(payload.job.machineKind, payload.job.currentProcessCode,
                                                     payload.job.currentProcess);
    if (!payload.machines.empty()) {
        if (kind.isEmpty()) {
            return payload.machines;
        }
        std::vector<SetupMachineOption> ofKind;
        for (const SetupMachineOption& machine : payload.machines) {
            if (machine.kind == kind) {
                ofKind.push_back(machine);
            }
        }
        // Offers that are all of another kind count as no offers: a lathe job offered only mills
        // gets the catalog's lathes.
        if (!ofKind.empty()) {
            return ofKind;
        }
    }
    // Without a kind the catalog cannot be narrowed, so the list stays empty rather than naming
    // every machine.
    if (kind.isEmpty()) {
        return {};
    }
    std::vector<SetupMachineOption> catalog;
    for (const SetupMachineDef& row : kSetupMachineCatalog) {
        if (kind == QLatin1String(row.kind)) {
            const QString code = QLatin1String(row.machineCode);
            catalog.push_back({code, machineDisplayName(code), kind});
        }
    }
    return catalog;
}

QString setupMachineLabel(const std::vector<SetupMachineOption>& machines, const QString& code)
{
    if (code.trimmed().isEmpty()) {
        return appText("setup_select_machine");
    }
    // Trimming serves only the blank test above; the comparison takes the code as given, spaces
    // included.
    for (const SetupMachineOption& machine : machines) {
        if (machine.code == code) {
            return machineDisplayName(code, machine.name);
        }
    }
    return machineDisplayName(code);
}

bool setupMachineOffered(const std::vector<SetupMachineOption>& machines, const QString& code)
{
    return std::any_of(machines.begin(), machines.end(),
                       [&code](const SetupMachineOption& machine) { return machine.code == code; });
}
