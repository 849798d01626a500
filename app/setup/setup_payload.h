#pragma once

#include "net/json_read.h"
#include "setup/setup_run_info.h"
#include "setup/setup_stage_info.h"

#include <QString>

#include <optional>
#include <vector>

// The setup state of one work order, in the shape of the setup service's lookup reply
// (also the `setup` maps of the job-detail reply).
struct SetupPayload {
    std::optional<QString> mode; // "sample" for a sample-only setup, else setup then production
    QString erpProcessName;
    std::optional<long long> totalStages;
    std::vector<SetupStageInfo> stages;
    std::optional<SetupRunInfo> sampleRun;
    std::vector<Json> ngRecords;

    bool hasWorkflow() const { return mode && !mode->isEmpty(); }

    // Throws std::invalid_argument when `job` or `permissions` is present but not a map.
    static SetupPayload fromJson(const Json& json);
};
