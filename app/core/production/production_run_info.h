#pragma once

#include "core/net/json_read.h"
#include "core/production/production_abnormal_pause_info.h"
#include "core/production/production_fault_pause_info.h"

#include <QString>

#include <optional>
#include <vector>

// A stretch the run's order stood closed by force, from the close to its undo: a pause of the run.
struct ProductionClosedPause {
    QString from;
    QString to;
    long long seconds = 0;
};

// One production run of a stage, in progress or completed.
struct ProductionRunInfo {
    long long id = 0;
    long long stageNo = 0;
    QString machineNo;
    QString machineLabel;
    QString operatorName;  // `operator_name`, else `started_by_name`
    QString startedByName; // `started_by_name`, else `operator_name`
    QString completedByName;
    std::optional<QString> completedAt; // `completed_at`, else `end_at`
    long long pieceSeconds = 0;
    long long moldQty = 1;
    long long plannedQty = 0;
    long long processedQty = 0;
    long long goodQty = 0;
    long long ngQty = 0;
    std::optional<QString> startAt;
    std::optional<QString> endAt;
    std::optional<QString> expectedEndAt; // Taiwan wall-clock text
    bool expectedEndPaused = false;
    std::optional<long long> durationMinutes;
    std::optional<long long> durationSeconds;
    QString timingState = QStringLiteral("running"); // or "fault_paused", "awaiting_resume", "abnormal_paused"
    bool timingPaused = false;
    long long currentPauseSeconds = 0;
    long long totalPauseSeconds = 0;
    std::optional<QString> currentPauseStartedAt;
    QString status;        // "in_progress", "completed", or "force_closed" when its order's close ended it
    QString reminderStage; // "due", "delay10", "overdue20" or empty
    long long minutesAfterExpected = 0;
    bool qtyModified = false;
    std::optional<QString> lastModifiedAt;
    QString lastModifiedByName;
    std::vector<Json> qtyAudits; // one map per correction
    std::vector<ProductionFaultPauseInfo> faultPauses;
    long long faultPauseCount = 0;
    std::vector<ProductionAbnormalPauseInfo> abnormalPauses;
    long long abnormalPauseCount = 0;
    std::optional<ProductionAbnormalPauseInfo> currentAbnormal; // `current_abnormal`, else the first open pause
    std::vector<ProductionClosedPause> closedPauses;            // `closed_pauses`
    long long totalEffectivePauseSeconds = 0;
    long long currentPauseEffectiveSeconds = 0;

    bool isAbnormalPaused() const;

    // Throws std::invalid_argument when `qty_audits`, `fault_pauses`, `abnormal_pauses` or
    // `closed_pauses` is present but not a list.
    static ProductionRunInfo fromJson(const Json& json);
};
