/*
 * Reads a fault state from JSON and shortens its start time for display.
 */
#include "machine_fault/machine_fault_info.h"

QString MachineFaultInfo::startedDisplay() const
{
    // A missing time gives an empty text.
    return faultStartedAt.value_or(QString()).trimmed().left(16);
}

MachineFaultInfo MachineFaultInfo::fromJson(const Json& json)
{
    MachineFaultInfo info;
    info.active = jsonFlag(json, "active", FlagRule::TrueOnly);
    info.faultStartedAt = jsonTextOpt(json, "fault_started_at");
    return info;
}
