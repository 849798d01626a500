/*
 * Reads what holds a machine from the server's occupancy section and answers what a screen asks of
 * it: whether it is free, stopped by a fault, or has a run to continue or resume. fromJson() fills
 * the fields, and the later methods work on them alone, with status as the main key. The
 * abnormal-pause fields may lie at the top level or inside current_abnormal. A set dataAnomaly
 * turns the blocking, continue and resume answers to false.
 */
#include "core/field_work/machine_occupancy.h"

#include <QStringList>

namespace {

// The statuses that mean a run occupies the machine, paused ones included. idle and fault_active
// are absent, so blocksNewJob() asks for a fault separately.
const QStringList kRunStatuses{
    QStringLiteral("setup_in_progress"),          QStringLiteral("sample_in_progress"),
    QStringLiteral("production_in_progress"),     QStringLiteral("production_fault_paused"),
    QStringLiteral("production_abnormal_paused"), QStringLiteral("setup_fault_paused"),
    QStringLiteral("sample_fault_paused"),
};

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The top-level text, else the one inside `current_abnormal`; both trimmed.
QString pickString(const Json& json, const Json& nested, const char* key, const char* nestedKey)
{
    // Blank counts as absent here, unlike in pickInt(): spaces at the top level still let the
    // nested text through.
    if (QString top = jsonText(json, key).trimmed(); !top.isEmpty()) {
        return top;
    }
    return jsonText(nested, nestedKey).trimmed();
}

// A present top-level value decides alone, even when it is no integer.
long long pickInt(const Json& json, const Json& nested, const char* key, const char* nestedKey)
{
    const Json& top = jsonMember(json, key);
    if (!top.is_null()) {
        return jsonIntOpt(top).value_or(0);
    }
    return jsonIntOpt(jsonMember(nested, nestedKey)).value_or(0);
}

} // namespace

MachineOccupancy MachineOccupancy::fromJson(const Json& json)
{
    MachineOccupancy occupancy;
    // Anything but an object reads as empty: jsonMember finds nothing in it.
    const Json& nested = jsonMember(json, "current_abnormal");
    // Without a status the machine counts as idle and so blocks no new job.
    occupancy.status = jsonTextOpt(json, "status").value_or(QStringLiteral("idle"));
    occupancy.machineCode = jsonText(json, "machine_code");
    occupancy.machineId = jsonText(json, "machine_id");
    // fieldWorkMachineStatusBelongsTo() compares machineId, not machineCode, so the code must
    // stand in when no id came.
    if (occupancy.machineId.isEmpty()) {
        occupancy.machineId = occupancy.machineCode;
    }
    occupancy.workType = jsonText(json, "work_type");
    occupancy.controlNo = jsonText(json, "control_no");
    occupancy.drawingNo = jsonText(json, "drawing_no");
    occupancy.processName = jsonText(json, "process_name");
    occupancy.stageNo = jsonInt(json, "stage_no");
    occupancy.operatorName = jsonText(json, "operator_name");
    occupancy.startAt = jsonTextOpt(json, "start_at");
    occupancy.jobId = jsonInt(json, "job_id");
    occupancy.runId = jsonInt(json, "run_id");
    occupancy.runMachineCode = jsonText(json, "run_machine_code");
    occupancy.dataAnomaly = jsonFlag(json, "data_anomaly", FlagRule::TrueOnly);
    occupancy.anomalyKey = jsonText(json, "anomaly_key");
    occupancy.canContinue = jsonFlag(json, "can_continue", FlagRule::TrueOnly);
    occupancy.canResume = jsonFlag(json, "can_resume", FlagRule::TrueOnly);
    occupancy.currentPauseStartedAt = jsonTextOpt(json, "current_pause_started_at");
    occupancy.elapsedSecondsAtPause = jsonIntOpt(json, "elapsed_seconds_at_pause");
    occupancy.actualSeconds = jsonIntOpt(json, "actual_seconds");
    occupancy.runKind = jsonText(json, "run_kind");
    occupancy.abnormalReasonCode = pickString(json, nested, "abnormal_reason_code", "reason_code");
    occupancy.abnormalReasonLabelKey = pickString(json, nested, "abnormal_reason_label_key", "reason_label_key");
    // An empty text becomes nullopt, so that "no pause time" has a single form.
    occupancy.abnormalPausedAt = nonEmpty(pickString(json, nested, "abnormal_paused_at", "paused_at"));
    occupancy.abnormalPauseSeconds = pickInt(json, nested, "abnormal_pause_seconds", "wall_pause_seconds");
    occupancy.abnormalStartedByName = pickString(json, nested, "abnormal_started_by_name", "started_by_name");
    return occupancy;
}

bool MachineOccupancy::isIdle() const
{
    return status == QLatin1String("idle");
}

bool MachineOccupancy::isFault() const
{
    return status == QLatin1String("fault_active");
}

bool MachineOccupancy::isProductionFaultPaused() const
{
    return status == QLatin1String("production_fault_paused");
}

bool MachineOccupancy::isSetupFaultPaused() const
{
    // A paused sample counts as setup here; resumeRunKind() tells the two apart.
    return status == QLatin1String("setup_fault_paused") || status == QLatin1String("sample_fault_paused");
}

bool MachineOccupancy::isAnyFaultPaused() const
{
    // production_abnormal_paused is left out, so showsResume() is false for it.
    return isProductionFaultPaused() || isSetupFaultPaused();
}

bool MachineOccupancy::isProductionAbnormalPaused() const
{
    return status == QLatin1String("production_abnormal_paused");
}

bool MachineOccupancy::_isRunStatus() const
{
    return kRunStatuses.contains(status);
}

bool MachineOccupancy::blocksNewJob() const
{
    return !dataAnomaly && (_isRunStatus() || isFault());
}

bool MachineOccupancy::showsContinue() const
{
    // The server's permission alone is not enough: can_continue with the status idle gives false.
    return canContinue && !dataAnomaly && _isRunStatus();
}

bool MachineOccupancy::showsResume() const
{
    // A resume needs a run to refer to, so a runId below 1 rules it out.
    return isAnyFaultPaused() && !dataAnomaly && runId >= 1;
}

QString MachineOccupancy::resumeRunKind() const
{
    const QString sample = QStringLiteral("sample");
    const QString setup = QStringLiteral("setup");
    // Sample is tested before setup, so a runKind of "setup" with the status sample_fault_paused
    // gives "sample".
    if (runKind == sample || status == QLatin1String("sample_fault_paused")) {
        return sample;
    }
    if (runKind == setup || status == QLatin1String("setup_fault_paused")) {
        return setup;
    }
    // workType decides only when neither the run kind nor the status named sample or setup;
    // whatever is left counts as production.
    if (workType == sample || workType == setup) {
        return workType;
    }
    return QStringLiteral("production");
}

// The label key wins over the code. With no label key, a code such as tool_wear becomes
// prod_abnormal_reason_tool_wear; with neither, the result is empty.
QString MachineOccupancy::displayAbnormalReasonKey() const
{
    if (const QString key = abnormalReasonLabelKey.trimmed(); !key.isEmpty()) {
        return key;
    }
    if (const QString code = abnormalReasonCode.trimmed(); !code.isEmpty()) {
        return QStringLiteral("prod_abnormal_reason_") + code;
    }
    return {};
}
