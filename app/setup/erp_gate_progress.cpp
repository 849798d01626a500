/*
 * Decides whether a setup or production state belongs to a given work-order process. Both match
 * checks first need the process to map to a machine kind, then compare normalised process tokens,
 * with the process name as a second way to match.
 */
#include "setup/erp_gate_progress.h"

#include "setup/machine_catalog.h"

bool erpProcessIsLatheOrMill(const Json& process)
{
    const QString kind =
        setupMachineKindFromProcess(QString(), jsonText(process, "process_code"), jsonText(process, "process_name"));
    return !kind.isEmpty();
}

bool setupPayloadMatchesProcess(const std::optional<SetupPayload>& setup, const Json& process)
{
    if (!setup || !erpProcessIsLatheOrMill(process)) {
        return false;
    }
    const QString processToken = setupProcessToken(jsonText(process, "process_code"));
    const QString setupToken = setupProcessToken(setup->erpProcessName);
    // Two texts without a token would compare equal, so an empty token must not count as a match.
    if (!processToken.isEmpty() && processToken == setupToken) {
        return true;
    }
    const QString name = jsonText(process, "process_name");
    return !name.isEmpty() && name == setup->erpProcessName;
}

bool productionPayloadMatchesProcess(const std::optional<Json>& production, const Json& process)
{
    if (!production || !erpProcessIsLatheOrMill(process)) {
        return false;
    }
    // The workflow's process name wins; the job's current process code is read when that name is
    // empty.
    QString productionName = jsonText(jsonMember(*production, "workflow"), "erp_process_name");
    if (productionName.isEmpty()) {
        productionName = jsonText(jsonMember(*production, "job"), "current_process_code");
    }
    const QString productionToken = setupProcessToken(productionName);
    // QString::contains is true for an empty string, so without this exit the name test below
    // would accept any process.
    if (productionToken.isEmpty()) {
        return false;
    }
    return productionToken == setupProcessToken(jsonText(process, "process_code"))
        || jsonText(process, "process_name").contains(productionToken);
}
