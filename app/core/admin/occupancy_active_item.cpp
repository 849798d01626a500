/*
 * Turns one JSON object of the occupancy list into an item, reading each member on its own. A run
 * id that cannot be read becomes 0 and the rest of the item is still filled in.
 */
#include "core/admin/occupancy_active_item.h"

namespace {

// The value's text parsed as a decimal integer; a number with a fraction or exponent is none.
long long decimalIntegerOf(const Json& value)
{
    bool ok = false;
    // "17" gives 17; "17.0", an empty text or a number beyond the range of long long clears `ok`
    // and gives 0.
    const long long parsed = jsonText(value).toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

} // namespace

OccupancyActiveItem OccupancyActiveItem::fromJson(const Json& object)
{
    OccupancyActiveItem item;
    item.workType = jsonText(object, "work_type");
    item.runTable = jsonText(object, "run_table");
    item.runId = decimalIntegerOf(jsonMember(object, "run_id"));
    item.machineCode = jsonText(object, "machine_code");
    item.machineName = jsonText(object, "machine_name");
    item.controlNo = jsonText(object, "control_no");
    item.drawingNo = jsonText(object, "drawing_no");
    item.processName = jsonText(object, "process_name");
    item.operatorName = jsonText(object, "operator_name");
    item.startedAt = jsonText(object, "started_at");
    item.clearable = jsonFlag(object, "clearable", FlagRule::TrueOnly);
    item.isFault = jsonFlag(object, "is_fault", FlagRule::TrueOnly);
    item.suggestClear = jsonFlag(object, "suggest_clear", FlagRule::TrueOnly);
    const Json& flags = jsonMember(object, "anomaly_flags");
    // A value that is no array leaves the list empty; otherwise order and duplicates are kept.
    if (flags.is_array()) {
        for (const Json& flag : flags) {
            item.anomalyFlags.append(jsonText(flag));
        }
    }
    return item;
}
