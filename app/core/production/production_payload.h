#pragma once

#include "core/machine_fault/machine_fault_info.h"
#include "core/net/json_read.h"
#include "core/production/production_job_info.h"
#include "core/production/production_run_info.h"
#include "core/production/production_stage_info.h"

#include <optional>
#include <vector>

// One work order's production state, in the shape of the production service's replies (also
// the `production` maps of the job-detail reply). Never edited: the next reply replaces it.
struct ProductionPayload {
    ProductionJobInfo job;
    std::optional<long long> totalStages;
    std::vector<ProductionStageInfo> stages;
    std::optional<ProductionRunInfo> activeRun;
    std::vector<Json> ngRecords;
    bool canEditNg = false;
    bool canEditQuantity = false; // the completed-quantity edit right
    MachineFaultInfo machineFault;

    // Throws std::invalid_argument when `job` or `permissions` is present but not a map, or a
    // list of the payload, its stages or runs is present but not a list.
    static ProductionPayload fromJson(const Json& json);
};
