#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/machine_fault/machine_fault_info.h"
#include "core/net/json_read.h"
#include "core/setup/setup_job_info.h"
#include "core/setup/setup_machine_option.h"
#include "core/setup/setup_run_info.h"
#include "core/setup/setup_stage_info.h"

#include <QString>

#include <optional>
#include <vector>

// The setup state of one work order, in the shape of the setup service's replies (also the
// `setup` maps of the job-detail reply). Never edited: the next reply replaces it.
struct SetupPayload {
    SetupJobInfo job;
    std::optional<QString> mode; // "production" (stages) or "sample"; none or empty until chosen
    QString erpProcessName;
    std::optional<long long> totalStages;
    std::vector<SetupStageInfo> stages;
    std::optional<SetupStageInfo> currentStage;
    std::optional<SetupRunInfo> activeRun;
    std::optional<SetupRunInfo> sampleRun;
    bool canEditStageCount = false;
    bool canEditPieceTime = false;
    std::vector<Json> ngRecords;
    std::vector<SetupMachineOption> machines; // offered by the server
    MachineFaultInfo machineFault;

    bool hasWorkflow() const { return mode && !mode->isEmpty(); }

    // Throws std::invalid_argument when `job` or `permissions` is present but not a map, or
    // `stages`, `machines`, `ng_records` or a run's `fault_pauses` present but not a list.
    static SetupPayload fromJson(const Json& json);
};

// The NG count rule of an entry on the setup's run, as the server books it: to the current stage,
// or to the sample in sample mode. A run's trial pieces cannot outnumber the order: its quantity
// against the NG not voided of that stage (the sample's: of no stage). The rule names no pieces
// when the order names no quantity: the server judges then.
NgCount setupNgCount(const SetupPayload& payload);
// The NG count rule of a correction of the record: the order's quantity against the NG not voided
// of the record's stage (the sample's: of no stage) but its own.
NgCount setupRecordNgCount(const SetupPayload& payload, const Json& record);
