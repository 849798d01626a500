#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <optional>

// One pause of a setup or production run caused by a machine fault.
struct FaultPauseInfo {
    QString displayState; // "fault_paused" or "awaiting_resume" while open
    std::optional<QString> pausedAt;
    std::optional<QString> maintenanceCompletedAt;
    std::optional<QString> resumedAt;
    long long wallPauseSeconds = 0;
    long long effectivePauseSeconds = 0;
    bool isOpen = false;

    static FaultPauseInfo fromJson(const Json& json);
};
