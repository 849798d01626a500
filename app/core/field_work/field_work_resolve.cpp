/*
 * Flattens the sections of the resolve reply into one struct and decides from it whether another
 * work order may be scanned at the same machine. fromJson() checks the shape of the main sections
 * first, so the reads after it meet an object or nothing there. The permissions and blocked
 * reasons then feed canReturnToFieldWorkJobScan().
 */
#include "core/field_work/field_work_resolve.h"

#include <QStringList>

namespace {

// The first place's value unless it is missing or null, else the second's.
const Json& firstPresent(const Json& first, const Json& second, const char* key)
{
    const Json& value = jsonMember(first, key);
    return value.is_null() ? jsonMember(second, key) : value;
}

} // namespace

FieldWorkResolve FieldWorkResolve::fromJson(const Json& json)
{
    jsonRequireMapsOrAbsent(json, {"machine", "job", "setup", "production", "allowed_actions", "blocked_reasons"},
                            "field work resolve");
    const Json& job = jsonMember(json, "job");
    const Json& setup = jsonMember(json, "setup");
    const Json& production = jsonMember(json, "production");
    const Json& allowed = jsonMember(json, "allowed_actions");
    const Json& blocked = jsonMember(json, "blocked_reasons");

    FieldWorkResolve resolve;
    resolve.machineName = jsonText(jsonMember(json, "machine"), "name");
    resolve.controlNo = jsonText(job, "control_no");
    resolve.drawingNo = jsonText(job, "drawing_no");
    resolve.currentProcess = jsonText(firstPresent(json, job, "current_process"));
    // A stage_no of 0 in setup stays 0; production is asked only when setup has none or null.
    resolve.stageNo = jsonInt(firstPresent(setup, production, "stage_no"));
    resolve.totalStages = jsonInt(setup, "total_stages");
    resolve.canSetup = jsonFlag(allowed, "setup", FlagRule::TrueOnly);
    resolve.canProduction = jsonFlag(allowed, "production", FlagRule::TrueOnly);
    resolve.canContinueSetup = jsonFlag(allowed, "continue_setup", FlagRule::TrueOnly);
    resolve.canContinueProduction = jsonFlag(allowed, "continue_production", FlagRule::TrueOnly);
    // True unless the server sends a boolean false. The type test comes first because operator[]
    // on a const object needs the key to exist.
    resolve.showProduction = !jsonMember(json, "show_production").is_boolean() || json["show_production"].get<bool>();
    resolve.setupBlockedReason = jsonTextOpt(blocked, "setup");
    resolve.productionBlockedReason = jsonTextOpt(blocked, "production");
    resolve.setupMachineName = jsonText(production, "setup_machine_name");
    resolve.machineFault = MachineFaultInfo::fromJson(jsonMember(json, "machine_fault"));
    return resolve;
}

bool canReturnToFieldWorkJobScan(const std::optional<FieldWorkResolve>& resolve)
{
    // One permitted action is enough to rule the return out, and so is having no answer yet.
    if (!resolve || resolve->canSetup || resolve->canProduction || resolve->canContinueSetup
        || resolve->canContinueProduction) {
        return false;
    }
    static const QStringList wrongMachineReasons{
        QStringLiteral("setup_not_lathe_mill"),
        QStringLiteral("prod_not_lathe_mill"),
        QStringLiteral("machine_process_mismatch"),
        QStringLiteral("setup_no_pending_stage"),
    };
    // Either reason suffices: setup_no_pending_stage for setup beside an unlisted reason for
    // production gives true. A missing reason becomes an empty text, which is not in the list.
    return wrongMachineReasons.contains(resolve->setupBlockedReason.value_or(QString()))
        || wrongMachineReasons.contains(resolve->productionBlockedReason.value_or(QString()));
}
