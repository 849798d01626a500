#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <optional>

// One abnormal pause of a run, reported by an operator with a reason.
struct ProductionAbnormalPauseInfo {
    QString reasonLabelKey;
    QString note;
    std::optional<QString> pausedAt;
    std::optional<QString> resumedAt;
    long long wallPauseSeconds = 0;
    QString startedByName;
    bool isOpen = false;
    bool endedByClose = false; // ended by its order's close by force (`status` "force_closed") at `resumedAt`

    static ProductionAbnormalPauseInfo fromJson(const Json& json);
};
