#pragma once

#include "core/net/json_read.h"
#include "core/production/production_run_info.h"

#include <QString>

#include <optional>
#include <vector>

// One production stage of a work order.
struct ProductionStageInfo {
    long long stageNo = 0;
    QString setupStatus; // "completed", "in_progress" …
    bool setupCompleted = false;
    QString productionStatus; // "in_progress", "completed", "incomplete"; empty: not stated yet
    QString machineNo;
    QString machineLabel;
    long long processedQty = 0;
    long long goodQty = 0;
    long long ngQty = 0;
    long long availableQty = 0;
    bool canStart = false;
    bool faultActive = false;
    std::optional<ProductionRunInfo> activeRun;
    QString startedByName;            // `started_by_name`, else `operator_name`
    std::optional<QString> startedAt; // `started_at`, else `start_at`
    QString completedByName;
    std::optional<QString> completedAt;
    std::vector<ProductionRunInfo> completedRuns;
    long long pieceSeconds = 0; // 0: not set

    // Throws std::invalid_argument when `completed_runs` (or a list of a run) is no list.
    static ProductionStageInfo fromJson(const Json& json);
};
