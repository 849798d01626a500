/*
 * Converts the fault-time statistics reply into plain structures. The totals, the single faults
 * and the rows per machine are copied as the server sent them; nothing is summed or compared here,
 * so the three parts agree only as far as the reply does.
 */
#include "core/machine_fault/machine_fault_time_summary.h"

MachineFaultTimeItem MachineFaultTimeItem::fromJson(const Json& json)
{
    MachineFaultTimeItem item;
    item.id = jsonInt(json, "id");
    item.machineCode = jsonText(json, "machine_code");
    item.machineName = jsonText(json, "machine_name");
    item.status = jsonText(json, "status");
    item.faultStartedAt = jsonTextOpt(json, "fault_started_at");
    item.faultClearedAt = jsonTextOpt(json, "fault_cleared_at");
    item.durationSeconds = jsonInt(json, "duration_seconds");
    // Kept apart from `status` because isActive accepts either sign: an item still counts as
    // active when this flag is true but its status is not "active".
    item.stillOpen = jsonFlag(json, "still_open", FlagRule::TrueOnly);
    return item;
}

MachineFaultTimeMachineRow MachineFaultTimeMachineRow::fromJson(const Json& json)
{
    MachineFaultTimeMachineRow row;
    row.machineCode = jsonText(json, "machine_code");
    row.machineName = jsonText(json, "machine_name");
    row.faultCount = jsonInt(json, "fault_count");
    row.durationSeconds = jsonInt(json, "duration_seconds");
    return row;
}

MachineFaultTimeSummary MachineFaultTimeSummary::fromJson(const Json& reply)
{
    MachineFaultTimeSummary summary;
    // The three totals sit in a nested "summary" object, while both lists are read from the top
    // level of the reply.
    const Json& counts = jsonMember(reply, "summary");
    summary.faultCount = jsonInt(counts, "fault_count");
    summary.clearedSeconds = jsonInt(counts, "cleared_seconds");
    summary.activeMachineCount = jsonInt(counts, "active_machine_count");
    for (const Json& item : jsonObjectList(reply, "items")) {
        summary.items.push_back(MachineFaultTimeItem::fromJson(item));
    }
    for (const Json& row : jsonObjectList(reply, "by_machine")) {
        summary.byMachine.push_back(MachineFaultTimeMachineRow::fromJson(row));
    }
    return summary;
}
