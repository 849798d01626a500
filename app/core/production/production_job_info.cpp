/*
 * Builds a work order from JSON, one field at a time, and recognises one closed by force.
 */
#include "core/production/production_job_info.h"

ProductionJobInfo ProductionJobInfo::fromJson(const Json& json)
{
    ProductionJobInfo job;
    job.id = jsonInt(json, "id");
    job.controlNo = jsonText(json, "control_no");
    job.drawingNo = jsonText(json, "drawing_no");
    job.quantity = jsonInt(json, "quantity");
    job.currentProcess = jsonText(json, "current_process");
    return job;
}

bool ProductionJobInfo::isForceClosed() const
{
    // Spaces around the text are ignored; upper and lower case still differ.
    return currentProcess.trimmed() == QLatin1String("FORCE_CLOSED");
}
