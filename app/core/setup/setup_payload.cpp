/*
 * Turns a setup reply into one value and derives from it the limits for NG entries. Parsing checks
 * the container shapes before it reads a field, then hands nested maps to their own types. Both
 * count functions add up the unvoided records of one stage and pair the sum with the order's
 * quantity; they differ in how the stage is picked and in whether one record is left out.
 */
#include "core/setup/setup_payload.h"

#include "core/base/saturating_math.h"
#include "core/exception/ng_record.h"

SetupPayload SetupPayload::fromJson(const Json& json)
{
    // Checked before anything is read, so a malformed `permissions` fails the whole reply instead
    // of passing for a user without rights.
    jsonRequireMapsOrAbsent(json, {"job", "permissions"}, "setup payload");
    jsonRequireListsOrAbsent(json, {"stages", "machines", "ng_records"}, "setup payload");

    SetupPayload payload;
    payload.job = SetupJobInfo::fromJson(jsonMember(json, "job"));
    const Json& workflow = jsonMember(json, "workflow");
    payload.mode = jsonTextOpt(workflow, "mode");
    payload.erpProcessName = jsonText(workflow, "erp_process_name");
    payload.totalStages = jsonIntOpt(workflow, "total_stages");

    for (const Json& stage : jsonObjectList(json, "stages")) {
        payload.stages.push_back(SetupStageInfo::fromJson(stage));
    }
    // A value that is not an object, null included, leaves no current stage; setupNgCount() then
    // counts the records without a stage.
    if (const Json& current = jsonMember(json, "current_stage"); current.is_object()) {
        payload.currentStage = SetupStageInfo::fromJson(current);
    }
    payload.activeRun = optionalSetupRun(jsonMember(json, "active_run"));
    payload.sampleRun = optionalSetupRun(jsonMember(json, "sample_run"));

    const Json& permissions = jsonMember(json, "permissions");
    payload.canEditStageCount = jsonFlag(permissions, "edit_stage_count", FlagRule::TrueOnly);
    payload.canEditPieceTime = jsonFlag(permissions, "edit_setup_piece_time", FlagRule::TrueOnly);

    payload.ngRecords = jsonObjectList(json, "ng_records");
    for (const Json& machine : jsonObjectList(json, "machines")) {
        payload.machines.push_back(SetupMachineOption::fromJson(machine));
    }
    payload.machineFault = MachineFaultInfo::fromJson(jsonMember(json, "machine_fault"));
    return payload;
}

NgCount setupNgCount(const SetupPayload& payload)
{
    if (payload.job.quantity < 1) {
        return NgCount(std::nullopt, 0);
    }
    const bool sample = payload.mode == QStringLiteral("sample");
    const std::optional<long long> stageNo =
        !sample && payload.currentStage ? std::optional<long long>(payload.currentStage->stageNo) : std::nullopt;
    long long booked = 0;
    for (const Json& record : payload.ngRecords) {
        // Two empty optionals compare equal, so a record without `stage_no` counts exactly when no
        // stage is wanted. For stage 2 with records of 3 and 4 pieces and a voided one of 5,
        // booked is 7.
        if (!ngIsVoided(record) && jsonIntOpt(record, "stage_no") == stageNo) {
            booked = saturatingAdd(booked, jsonInt(record, "quantity"));
        }
    }
    return NgCount(payload.job.quantity, booked);
}

NgCount setupRecordNgCount(const SetupPayload& payload, const Json& record)
{
    if (payload.job.quantity < 1 || !record.is_object()) {
        return NgCount(std::nullopt, 0);
    }
    const std::optional<long long> stageNo = jsonIntOpt(record, "stage_no");
    const long long id = jsonInt(record, "id");
    long long booked = 0;
    for (const Json& other : payload.ngRecords) {
        // The corrected record is skipped by id, so its old quantity does not count against the
        // new one: with records of 3 and 4 pieces, correcting the 3 leaves 4 booked.
        if (!ngIsVoided(other) && jsonIntOpt(other, "stage_no") == stageNo && jsonInt(other, "id") != id) {
            booked = saturatingAdd(booked, jsonInt(other, "quantity"));
        }
    }
    return NgCount(payload.job.quantity, booked);
}
