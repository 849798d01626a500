/*
 * Builds fault records and their photos from server JSON and shortens their times for display.
 * Texts are copied as sent, except for the maintenance state, which is reduced to two values.
 * Times stay optional strings, so a missing time can be told from a present one until it is
 * formatted.
 */
#include "core/machine_fault/machine_fault_record.h"

#include "core/machine_fault/machine_fault_info.h"

MachineFaultPhoto MachineFaultPhoto::fromJson(const Json& json)
{
    MachineFaultPhoto photo;
    photo.id = jsonInt(json, "id");
    photo.photoType = jsonText(json, "photo_type");
    photo.originalName = jsonText(json, "original_name");
    photo.uploadedAt = jsonTextOpt(json, "uploaded_at");
    return photo;
}

MachineFaultRecord MachineFaultRecord::fromJson(const Json& json)
{
    MachineFaultRecord record;
    if (!json.is_object()) {
        return record;
    }
    record.id = jsonInt(json, "id");
    record.machineCode = jsonText(json, "machine_code");
    record.machineName = jsonText(json, "machine_name");
    record.status = jsonText(json, "status");
    // Anything other than exactly "completed", a missing value included, becomes "pending", so
    // later code has just two states to handle. `status` gets no such treatment: isActive compares
    // it as received.
    record.maintenanceStatus = jsonText(json, "maintenance_status") == QStringLiteral("completed")
        ? QStringLiteral("completed")
        : QStringLiteral("pending");
    record.faultStartedAt = jsonTextOpt(json, "fault_started_at");
    record.faultClearedAt = jsonTextOpt(json, "fault_cleared_at");
    record.relatedWorkType = jsonText(json, "related_work_type");
    record.relatedControlNo = jsonText(json, "related_control_no");
    record.relatedProcessName = jsonText(json, "related_process_name");
    record.relatedStageNo = jsonInt(json, "related_stage_no");
    record.faultStartedByName = jsonText(json, "fault_started_by_name");
    record.faultClearedByName = jsonText(json, "fault_cleared_by_name");
    record.faultReason = jsonText(json, "fault_reason");
    record.replacedParts = jsonText(json, "replaced_parts");
    record.repairMethod = jsonText(json, "repair_method");
    record.repairDate = jsonTextOpt(json, "repair_date");
    // Photos of both types stay in one list in the order of the reply; sorting and choosing by
    // type is left to the users of the record.
    for (const Json& photo : jsonObjectList(json, "photos")) {
        record.photos.push_back(MachineFaultPhoto::fromJson(photo));
    }
    return record;
}

QString MachineFaultRecord::formatWhen(const std::optional<QString>& text)
{
    return machineFaultCutTime(text, 16);
}

QString MachineFaultRecord::formatDate(const std::optional<QString>& text)
{
    // Ten characters are the date part of "yyyy-MM-dd HH:mm".
    return machineFaultCutTime(text, 10);
}
