#pragma once

#include "net/json_read.h"

#include <QString>

#include <optional>

// One setup run: a stage run or the sample run.
struct SetupRunInfo {
    QString machineNo;
    QString machineLabel;
    QString operatorName;
    std::optional<QString> startAt;
    std::optional<QString> endAt;
    std::optional<long long> durationSeconds;
    std::optional<long long> durationMinutes;
    QString status; // "in_progress" while running, "completed" when done

    static SetupRunInfo fromJson(const Json& json);
};
