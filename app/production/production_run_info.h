#pragma once

#include "net/json_read.h"

#include <QString>

#include <optional>
#include <vector>

// One production run of a stage, in progress or completed.
struct ProductionRunInfo {
    long long id = 0;
    long long stageNo = 0;
    QString machineNo;
    QString machineLabel;
    long long plannedQty = 0;
    long long processedQty = 0;
    long long goodQty = 0;
    long long ngQty = 0;
    std::optional<QString> startAt;
    std::optional<QString> endAt;
    std::optional<QString> completedAt; // `completed_at`, else `end_at`
    std::optional<long long> durationSeconds;
    std::optional<long long> durationMinutes;
    QString startedByName; // `started_by_name`, else `operator_name`
    QString operatorName;  // `operator_name`, else `started_by_name`
    QString completedByName;
    bool qtyModified = false;
    std::optional<QString> lastModifiedAt;
    QString lastModifiedByName;
    std::vector<Json> qtyAudits; // one map per correction

    static ProductionRunInfo fromJson(const Json& json);
};
