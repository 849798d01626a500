/*
 * Reads a machine's fault state from JSON and shortens server times for display by plain text
 * cutting, without parsing them as dates.
 */
#include "core/machine_fault/machine_fault_info.h"

MachineFaultInfo MachineFaultInfo::fromJson(const Json& json)
{
    MachineFaultInfo info;
    if (!json.is_object()) {
        return info;
    }
    info.active = jsonFlag(json, "active", FlagRule::TrueOnly);
    info.faultStartedAt = jsonTextOpt(json, "fault_started_at");
    return info;
}

QString MachineFaultInfo::startedDisplay() const
{
    return machineFaultCutTime(faultStartedAt, 16);
}

QString machineFaultCutTime(const std::optional<QString>& text, qsizetype length)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    // Trimming comes first so that leading spaces do not use up the length; "yyyy-MM-dd HH:mm:ss"
    // cut to 16 loses its seconds.
    return trimmed.size() > length ? trimmed.left(length) : trimmed;
}
