#pragma once

#include "core/net/json_read.h"
#include "core/setup/setup_fault_pause_info.h"

#include <QString>

#include <optional>
#include <vector>

// A stretch the run's order stood closed by force, from the close to its undo: a pause of the run.
struct SetupClosedPause {
    QString from;
    QString to;
    long long seconds = 0;
};

// One setup run: a stage run or the sample run.
struct SetupRunInfo {
    long long id = 0;
    std::optional<long long> stageNo;
    QString machineNo;
    QString machineLabel;
    QString operatorName;
    std::optional<QString> startAt;
    std::optional<QString> endAt;
    std::optional<long long> durationSeconds;
    std::optional<long long> durationMinutes;
    QString status;                                  // "in_progress" while running, "completed" when done
    QString timingState = QStringLiteral("running"); // also "fault_paused" or "awaiting_resume"
    bool timingPaused = false;                       // paused by a machine fault
    std::optional<QString> currentPauseStartedAt;
    std::vector<SetupFaultPauseInfo> faultPauses;
    long long faultPauseCount = 0;
    long long totalEffectivePauseSeconds = 0;
    std::vector<SetupClosedPause> closedPauses; // `closed_pauses`

    // Throws std::invalid_argument when `fault_pauses` or `closed_pauses` is present but not a
    // list.
    static SetupRunInfo fromJson(const Json& json);
};
