#pragma once

#include "core/jobs/job_detail_data.h"
#include "core/net/json_read.h"
#include "core/setup/erp_gate_progress.h"
#include "core/setup/setup_payload.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One current-gate card: its title and the lines below it.
struct GateSummaryCardValues {
    QString title;
    QStringList lines;

    bool operator==(const GateSummaryCardValues&) const = default;
};

// One completed production run of a stage, numbered in the stage's order of run ids.
struct CompletedRunValues {
    QString heading;
    QStringList lines;
    std::optional<QString> editLabel; // the correction button, when the user may see it
    Json run;                         // as the server sent it, for the correction screen

    bool operator==(const CompletedRunValues&) const = default;
};

// One production stage record; its runs show while its number is among the opened stages.
struct ProductionStageRecordValues {
    long long stageNo = 0;
    QStringList lines;
    bool hasCompletedRuns = false;
    std::vector<CompletedRunValues> runs; // empty while the stage is not opened

    bool operator==(const ProductionStageRecordValues&) const = default;
};

// What the gate view of a lathe or mill process card shows: the two current-gate cards, then
// the setup and the production stage records.
struct JobDetailGateViewValues {
    GateSummaryCardValues setupSummary;
    GateSummaryCardValues productionSummary;
    std::vector<QStringList> setupStages;         // one group of lines a stage
    std::optional<QString> productionPlaceholder; // the one line when there are no stages
    std::vector<ProductionStageRecordValues> productionStages;

    bool operator==(const JobDetailGateViewValues&) const = default;
};

// The text trimmed, "-" when empty or absent.
QString erpDash(const std::optional<QString>& text);

// The lines of a current-gate card below its title.
QStringList gateSummaryCardLines(bool setupGate, const ErpGateProgressSummary& summary);

// The summed NG quantity of the setup records of a stage; all records when no stage is given.
long long setupNgQtyForStage(const std::optional<SetupPayload>& setup, std::optional<long long> stageNo);

// The setup stage records: one group of lines per stage, or the one "not started" line.
std::vector<QStringList> setupStageRecordGroups(const std::optional<SetupPayload>& setup);

// One completed run; `position` counts from 1. `canEditQuantity` is the user's own right.
CompletedRunValues completedRunValues(const Json& run, int position, bool canEditQuantity);

// One production stage with `stageCount` stages in all; its runs are listed when `expanded`.
ProductionStageRecordValues productionStageRecordValues(const Json& stage, long long stageCount, bool expanded,
                                                        bool canEditQuantity);

// The whole gate view of a process of the detail.
JobDetailGateViewValues jobDetailGateViewValues(const JobDetailData& data, const Json& process,
                                                const QSet<long long>& expandedProductionStages, bool canEditQuantity);
