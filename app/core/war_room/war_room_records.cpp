/*
 * Turns the JSON replies of the war-room endpoint into plain records and is lenient about their
 * content: a nested object that is missing or of another type is read as an empty one. The
 * dashboard reader calls those for the summary and the machines, the detail reader those for
 * pauses and faults. The board records hold converted texts and numbers, while the detail keeps
 * several values as raw JSON for the display step to judge.
 */
#include "core/war_room/war_room_records.h"

namespace {

// An object member that is an object, else an empty object.
const Json& objectOf(const Json& object, const char* key)
{
    // Static, because the function returns a reference and the fallback has to outlive the call.
    static const Json empty = Json::object();
    const Json& value = jsonMember(object, key);
    return value.is_object() ? value : empty;
}

} // namespace

long long warRoomAsInt(const Json& value)
{
    return jsonInt(value);
}

WarRoomMachine WarRoomMachine::fromJson(const Json& object)
{
    const Json& occupancy = objectOf(object, "occupancy");
    WarRoomMachine machine;
    machine.code = jsonText(object, "machine_code");
    machine.name = jsonText(object, "machine_name");
    machine.kind = jsonText(object, "kind");
    machine.sortOrder = warRoomAsInt(jsonMember(object, "sort_order"));
    machine.statusGroup = jsonText(object, "status_group");
    machine.elapsedSeconds = warRoomAsInt(jsonMember(object, "elapsed_seconds"));
    machine.controlNo = jsonText(occupancy, "control_no");
    machine.drawingNo = jsonText(occupancy, "drawing_no");
    machine.processName = jsonText(occupancy, "process_name");
    machine.operatorName = jsonText(occupancy, "operator_name");
    machine.abnormalReasonLabelKey = jsonText(occupancy, "abnormal_reason_label_key");
    // The fault sits inside `occupancy`, so a machine without one has no status. None and an empty
    // text stay distinct, as the card shows a line for the latter.
    machine.maintenanceStatus = jsonTextOpt(objectOf(occupancy, "fault"), "maintenance_status");
    return machine;
}

WarRoomSummary WarRoomSummary::fromJson(const Json& object)
{
    const auto count = [&object](const char* key) { return warRoomAsInt(jsonMember(object, key)); };
    // The values are matched by position, so this order must follow the member order of
    // WarRoomSummary; two swapped counts would still compile, all being long long.
    return {count("production"), count("setup"),           count("abnormal"),
            count("fault"),      count("awaiting_resume"), count("idle")};
}

WarRoomDashboard WarRoomDashboard::fromJson(const Json& reply)
{
    WarRoomDashboard dashboard;
    dashboard.summary = WarRoomSummary::fromJson(objectOf(reply, "summary"));
    const Json& machines = jsonMember(reply, "machines");
    // Anything but an array leaves the machine list empty, while the summary and today's figures
    // are still read.
    if (machines.is_array()) {
        dashboard.machines.reserve(machines.size());
        for (const Json& machine : machines) {
            if (machine.is_object()) {
                dashboard.machines.push_back(WarRoomMachine::fromJson(machine));
            }
        }
    }
    dashboard.serverTime = jsonText(reply, "server_time");
    dashboard.todayAbnormalCount = warRoomAsInt(jsonMember(reply, "today_abnormal_count"));
    dashboard.todayAbnormalSeconds = warRoomAsInt(jsonMember(reply, "today_abnormal_seconds"));
    return dashboard;
}

WarRoomAbnormal WarRoomAbnormal::fromJson(const Json& object)
{
    return {jsonText(object, "reason_code"), jsonFlag(object, "is_open", FlagRule::TrueOnly),
            jsonText(object, "paused_at"), warRoomAsInt(jsonMember(object, "effective_pause_seconds"))};
}

WarRoomFault WarRoomFault::fromJson(const Json& object)
{
    return {jsonTextOpt(object, "status"), jsonText(object, "fault_started_at"), jsonText(object, "replaced_parts")};
}

WarRoomMachineDetail WarRoomMachineDetail::fromJson(const Json& item)
{
    const Json& occupancy = objectOf(item, "occupancy");
    WarRoomMachineDetail detail;
    detail.machineName = jsonTextOpt(item, "machine_name");
    detail.statusGroup = jsonText(item, "status_group");
    // Unlike the board's elapsedSeconds this value is not converted, so a null or a text reaches
    // the caller as it was sent.
    detail.elapsedSeconds = jsonMember(item, "elapsed_seconds");
    detail.controlNo = jsonMember(occupancy, "control_no");
    detail.drawingNo = jsonMember(occupancy, "drawing_no");
    detail.processName = jsonMember(occupancy, "process_name");
    detail.stageNo = jsonMember(occupancy, "stage_no");
    detail.operatorName = jsonMember(occupancy, "operator_name");
    detail.startAt = jsonMember(occupancy, "start_at");
    for (const Json& abnormal : jsonObjectList(item, "recent_abnormals")) {
        detail.recentAbnormals.push_back(WarRoomAbnormal::fromJson(abnormal));
    }
    for (const Json& fault : jsonObjectList(item, "recent_faults")) {
        detail.recentFaults.push_back(WarRoomFault::fromJson(fault));
    }
    for (const Json& stretch : jsonObjectList(item, "closed_stretches")) {
        // Filled by position: `paused_at` becomes from, `resumed_at` becomes to and
        // `wall_pause_seconds` becomes seconds.
        detail.closedStretches.push_back(WarRoomClosedStretch{jsonText(stretch, "paused_at"),
                                                              jsonText(stretch, "resumed_at"),
                                                              warRoomAsInt(jsonMember(stretch, "wall_pause_seconds"))});
    }
    return detail;
}
