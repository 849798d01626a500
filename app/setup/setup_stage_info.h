/*
 * Carries one stage's number, status and runs; a run is nullopt when its JSON member is not an
 * object.
 */
#pragma once

#include "net/json_read.h"
#include "setup/setup_run_info.h"

#include <QString>

#include <optional>

// One stage of a production setup.
struct SetupStageInfo {
    long long stageNo = 0;
    QString status;
    std::optional<SetupRunInfo> activeRun;
    std::optional<SetupRunInfo> latestRun;

    static SetupStageInfo fromJson(const Json& json);
};
