/*
 * Works out the NG limits, the good pieces and the closing message of a run from a payload it only
 * reads. Both NG count rules first find the run, then pair its planned pieces with the NG summed
 * over the records of that run. The other lookups search the stages by run id or stage number.
 */
#include "core/production/production_run_completion.h"

#include "core/base/saturating_math.h"
#include "core/l10n/app_text.h"
#include "core/production/production_reminder_texts.h"

#include <algorithm>

long long productionRunNgSum(const std::vector<Json>& ngRecords, long long runId)
{
    long long sum = 0;
    for (const Json& record : ngRecords) {
        // An unreadable run id counts as 0, so a runId of 0 would gather such records.
        if (productionIntFromJson(jsonMember(record, "production_run_id")) == runId) {
            sum = saturatingAdd(sum, productionIntFromJson(jsonMember(record, "quantity")));
        }
    }
    return sum;
}

NgCount productionRunNgCount(const ProductionPayload& payload, std::optional<long long> runId)
{
    // Without a runId any present run matches, so the first stage with an active run wins.
    const auto booked = [runId](const std::optional<ProductionRunInfo>& run) {
        return run && (!runId || run->id == *runId);
    };
    const ProductionRunInfo* run = nullptr;
    for (const ProductionStageInfo& stage : payload.stages) {
        if (booked(stage.activeRun)) {
            run = &*stage.activeRun;
            break;
        }
    }
    // The order's own active run is asked only when no stage has a match.
    if (!run && booked(payload.activeRun)) {
        run = &*payload.activeRun;
    }
    if (!run || run->plannedQty < 1) {
        return NgCount(std::nullopt, 0);
    }
    return NgCount(run->plannedQty, productionRunNgSum(payload.ngRecords, run->id));
}

NgCount productionRecordNgCount(const ProductionPayload& payload, const Json& record)
{
    const long long runId = productionIntFromJson(jsonMember(record, "production_run_id"));
    const auto ofRecord = [runId](const std::optional<ProductionRunInfo>& run) { return run && run->id == runId; };
    // The search does not stop at a match, so the last one wins: a stage's run replaces the
    // order's active run, and a completed run replaces the active one of its stage.
    const ProductionRunInfo* run = ofRecord(payload.activeRun) ? &*payload.activeRun : nullptr;
    for (const ProductionStageInfo& stage : payload.stages) {
        if (ofRecord(stage.activeRun)) {
            run = &*stage.activeRun;
        }
        for (const ProductionRunInfo& completed : stage.completedRuns) {
            if (completed.id == runId) {
                run = &completed;
            }
        }
    }
    if (!run || run->plannedQty < 1) {
        return NgCount(std::nullopt, 0);
    }
    // The record's old quantity is taken off, or a correction would count it twice: records of 5
    // and 3 leave 5 when the 3 is corrected. This needs the record to be in the payload with that
    // same quantity.
    const long long others = saturatingSub(productionRunNgSum(payload.ngRecords, runId),
                                           productionIntFromJson(jsonMember(record, "quantity")));
    return NgCount(run->plannedQty, others);
}

long long productionGoodQty(long long completedQty, long long ngQty)
{
    // 50 completed with 8 NG give 42; 3 completed with 5 NG give 0.
    return std::max(0LL, saturatingSub(completedQty, ngQty));
}

QString productionCompletionMessage(const ProductionPayload& payload, long long stageNo)
{
    const auto completed = [](const ProductionStageInfo& stage) {
        return stage.productionStatus == QLatin1String("completed");
    };
    // all_of is true for an empty list, so without the first test a payload with no stages would
    // report a finished process.
    if (!payload.stages.empty() && std::all_of(payload.stages.begin(), payload.stages.end(), completed)) {
        return appText("prod_process_finished");
    }
    const auto stage = std::find_if(payload.stages.begin(), payload.stages.end(),
                                    [stageNo](const ProductionStageInfo& each) { return each.stageNo == stageNo; });
    if (stage == payload.stages.end() || !completed(*stage)) {
        return appText("prod_run_finished");
    }
    // Without a total, the number of stages stands in. With 3 stages, completing stage 3 reports a
    // finished process even if an earlier stage is still open.
    const long long total = payload.totalStages.value_or(static_cast<long long>(payload.stages.size()));
    if (total == stageNo) {
        return appText("prod_process_finished");
    }
    return appText("prod_stage_n_done").replace(QStringLiteral("{n}"), QString::number(stageNo));
}

bool productionRunStillActive(const ProductionPayload& payload, long long runId)
{
    if (payload.activeRun && payload.activeRun->id == runId) {
        return true;
    }
    // Both places are searched, since a match in either one keeps the run active.
    for (const ProductionStageInfo& stage : payload.stages) {
        if (stage.activeRun && stage.activeRun->id == runId) {
            return true;
        }
    }
    return false;
}

// The result points into the payload: it is valid only while the payload lives and its lists stay
// unchanged.
const ProductionRunInfo* productionCompletedRun(const ProductionPayload& payload, long long runId)
{
    for (const ProductionStageInfo& stage : payload.stages) {
        for (const ProductionRunInfo& run : stage.completedRuns) {
            if (run.id == runId) {
                return &run;
            }
        }
    }
    return nullptr;
}
