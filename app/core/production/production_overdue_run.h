#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QStringList>

#include <vector>

// One run past its expected end, as the overdue reminders name it.
struct ProductionOverdueRun {
    long long runId = 0; // `run_id`, else `id`
    QString machineLabel;
    QString machineNo; // `machine_no`, else `machine_code`
    QString controlNo;
    QString drawingNo;
    QString processName; // `process_name`, else `current_process`
    long long stageNo = 0;
    QString expectedEndAt;
    QString reminderStage;
    long long minutesAfterExpected = 0;
    QStringList reachedStages;

    // Throws std::invalid_argument when `reached_stages` is present but not a list.
    static ProductionOverdueRun fromJson(const Json& json);
};

// The overdue runs the server reports, with its counts.
struct ProductionOverdueActiveResult {
    std::vector<ProductionOverdueRun> runs;
    long long incompleteCount = 0; // the number of runs when the server gives none
    long long overdueCount = 0;

    // Throws std::invalid_argument when `runs` is present but not a list.
    static ProductionOverdueActiveResult fromJson(const Json& json);
};
