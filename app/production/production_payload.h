#pragma once

#include "net/json_read.h"
#include "production/production_run_info.h"

#include <QString>

#include <optional>
#include <vector>

// One work order's production state, in the shape of the production service's lookup reply
// (also the `production` maps of the job-detail reply).
struct ProductionPayload {
    struct Job {
        long long id = 0;
        QString controlNo; // what the quantity correction sends
        QString drawingNo;
        long long quantity = 0;
        QString currentProcess;
    };

    Job job;
    std::optional<long long> totalStages;
    std::optional<QString> mode;
    std::vector<Json> stages; // stage maps as sent
    std::optional<ProductionRunInfo> activeRun;
    std::vector<Json> ngRecords;
    bool canEditNg = false;
    bool canEditQuantity = false; // the completed-quantity edit right

    // Throws std::invalid_argument when `job` or `permissions` is present but not a map.
    static ProductionPayload fromJson(const Json& json);
};
