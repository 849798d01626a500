#pragma once

#include "net/json_read.h"

#include <QString>

#include <optional>

// One machine-fault pause of a setup run.
struct SetupFaultPauseInfo {
    QString displayState; // "fault_paused" or "awaiting_resume"
    std::optional<QString> pausedAt;
    std::optional<QString> maintenanceCompletedAt;
    std::optional<QString> resumedAt;
    long long wallPauseSeconds = 0;
    long long effectivePauseSeconds = 0;
    bool isOpen = false;

    static SetupFaultPauseInfo fromJson(const Json& json);
};
