/*
 * Copies one work order out of a reply map, one key per field. SetupPayload calls it with its
 * `job` member after checking that this is a map or absent.
 */
#include "core/setup/setup_job_info.h"

SetupJobInfo SetupJobInfo::fromJson(const Json& json)
{
    SetupJobInfo job;
    job.id = jsonInt(json, "id");
    job.controlNo = jsonText(json, "control_no");
    job.drawingNo = jsonText(json, "drawing_no");
    job.quantity = jsonInt(json, "quantity");
    job.currentProcess = jsonText(json, "current_process");
    job.isForceClosed = jsonFlag(json, "is_force_closed", FlagRule::TrueOnly);
    job.machineKind = jsonText(json, "machine_kind");
    job.currentProcessCode = jsonText(json, "current_process_code");
    return job;
}
