/*
 * Copies one run's fields out of JSON; times and durations stay optional, while seconds and
 * minutes are read separately and neither is derived from the other.
 */
#include "setup/setup_run_info.h"

SetupRunInfo SetupRunInfo::fromJson(const Json& json)
{
    SetupRunInfo run;
    run.machineNo = jsonText(json, "machine_no");
    run.machineLabel = jsonText(json, "machine_label");
    run.operatorName = jsonText(json, "operator_name");
    run.startAt = jsonTextOpt(json, "start_at");
    run.endAt = jsonTextOpt(json, "end_at");
    run.durationSeconds = jsonIntOpt(json, "duration_seconds");
    run.durationMinutes = jsonIntOpt(json, "duration_minutes");
    run.status = jsonText(json, "status");
    return run;
}
