#pragma once

#include "core/net/json_read.h"
#include "core/setup/setup_run_info.h"

#include <QString>

#include <optional>

// One stage of a production setup.
struct SetupStageInfo {
    long long stageNo = 0;
    QString status;
    long long pieceSeconds = 0; // 0: not set
    bool pieceSecondsLocked = false;
    std::optional<SetupRunInfo> activeRun;
    std::optional<SetupRunInfo> latestRun;

    static SetupStageInfo fromJson(const Json& json);
};

// The run of a value that is an object; none for anything else.
std::optional<SetupRunInfo> optionalSetupRun(const Json& value);
