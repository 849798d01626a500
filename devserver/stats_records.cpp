/*
 * Flattens the nested order and fault records into plain lists that the statistics can filter and
 * sum. Each setup stage gives at most one entry, its sample one more, and a production stage one
 * for each counted run. `statsWorkOfRun` fills what all runs share, and the callers add type,
 * order, stage and quantities. All open ends are taken at the `now` passed in, so one request must
 * use the same value for every list.
 */
#include "stats_records.h"

#include "field_work_occupancy.h"
#include "local_time.h"
#include "production_figures.h"
#include "run_working_time.h"
#include "setup_work.h"

#include <algorithm>

namespace devserver {

namespace {

long long statsSecondsOf(const Json& run, const char* key)
{
    // A missing time goes on as a null Json; the callers treat a negative result as no time.
    return localSecondsOf(run.value(key, Json()));
}

// A run from its start to its end (or now), working as every reply counts it.
StatsWork statsWorkOfRun(const Json& run, long long now)
{
    StatsWork work;
    work.machine = machineKey(run.value("machine_no", run.value("machine_code", "")));
    work.operatorName = run.value("operator_name", "");
    if (work.operatorName.empty()) {
        work.operatorName = run.value("started_by_name", "");
    }
    work.start = statsSecondsOf(run, run.contains("start_at") ? "start_at" : "started_at");
    work.completed = run.value("status", "") == "completed";
    work.end = now;
    if (runEnded(run)) {
        // A run may carry `end_at`, `completed_at` or both. The later one counts, and as a missing
        // time is negative, the one present wins.
        const long long ended = std::max(statsSecondsOf(run, "end_at"), statsSecondsOf(run, "completed_at"));
        // An ended run with no end time is given no length, and an end in the future is cut to
        // `now`.
        work.end = ended < 0 ? work.start : std::min(ended, now);
    }
    // Needs `work.end` settled first: a run without a start becomes an empty stretch at its end
    // and does not reach back to the epoch.
    if (work.start < 0) {
        work.start = work.end;
    }
    work.working = runWorkingStretches(run, now);
    return work;
}

bool statsRunCounts(const Json& run)
{
    return run.is_object() && (inProgress(run) || runEnded(run));
}

void addSetupWork(std::vector<StatsWork>& out, const std::string& controlNo, const std::string& drawingNo,
                  const Json& setup, long long now)
{
    for (const Json& stage : setup.value("stages", Json::array())) {
        const Json& active = memberOrNull(stage, "active_run");
        const Json& latest = memberOrNull(stage, "latest_run");
        // The run in progress counts before the latest one, so a stage set up again shows its
        // current run, and a finished stage still shows its last.
        const Json& run = inProgress(active) ? active : latest;
        if (!statsRunCounts(run)) {
            continue;
        }
        StatsWork work = statsWorkOfRun(run, now);
        work.type = "setup";
        work.stageNo = stage.value("stage_no", 0LL);
        work.pieceSeconds = stage.value("piece_seconds", 0LL);
        // Left at -1 otherwise, which tells the reader of the entry to fall back on the working
        // stretches.
        if (work.completed && run.contains("duration_seconds")) {
            work.durationSeconds = run.value("duration_seconds", 0LL);
        }
        work.controlNo = controlNo;
        work.drawingNo = drawingNo;
        out.push_back(std::move(work));
    }
    const Json& sample = memberOrNull(setup, "sample_run");
    if (statsRunCounts(sample)) {
        StatsWork work = statsWorkOfRun(sample, now);
        work.type = "sample";
        if (work.completed && sample.contains("duration_seconds")) {
            work.durationSeconds = sample.value("duration_seconds", 0LL);
        }
        work.controlNo = controlNo;
        work.drawingNo = drawingNo;
        out.push_back(std::move(work));
    }
}

void addProductionWork(std::vector<StatsWork>& out, const std::string& controlNo, const std::string& drawingNo,
                       const Json& production, long long now)
{
    // `value` returns a copy that lives as long as this loop. The pointers gathered in `runs`
    // point into it, so they must not be kept beyond their stage.
    for (const Json& stage : production.value("stages", Json::array())) {
        std::vector<const Json*> runs;
        if (const Json& completed = memberOrNull(stage, "completed_runs"); completed.is_array()) {
            for (const Json& run : completed) {
                runs.push_back(&run);
            }
        }
        if (inProgress(memberOrNull(stage, "active_run"))) {
            runs.push_back(&memberOrNull(stage, "active_run"));
        }
        for (const Json* run : runs) {
            if (!statsRunCounts(*run)) {
                continue;
            }
            StatsWork work = statsWorkOfRun(*run, now);
            work.type = "production";
            work.controlNo = controlNo;
            work.drawingNo = drawingNo;
            work.stageNo = stage.value("stage_no", 0LL);
            // The run's own piece time comes first; the stage's is used only when the run recorded
            // none.
            work.pieceSeconds = run->value("piece_seconds", stage.value("piece_seconds", 0LL));
            work.expectedEnd = statsSecondsOf(*run, "expected_end_at");
            // Pieces and NG of a run still going stay 0, so that rates are built from finished
            // runs alone.
            if (work.completed) {
                work.processed = run->value("processed_qty", 0LL);
                work.ng = productionRunNg(production, *run);
            }
            out.push_back(std::move(work));
        }
    }
}

} // namespace

std::vector<StatsWork> statsWorkOf(const DevState& state, long long now)
{
    std::vector<StatsWork> out;
    for (const auto& [controlNo, model] : state.machineWork.items()) {
        const Json& job = memberOrNull(memberOrNull(state.jobs, controlNo.c_str()), "job");
        // An order without a job entry still counts its time, with an empty drawing number.
        const std::string drawingNo = job.is_object() ? job.value("drawing_no", "") : std::string();
        addSetupWork(out, controlNo, drawingNo, model.value("setup", Json::object()), now);
        addProductionWork(out, controlNo, drawingNo, model.value("production", Json::object()), now);
    }
    return out;
}

std::vector<StatsFault> statsFaultsOf(const DevState& state, long long now)
{
    std::vector<StatsFault> out;
    for (const Json& fault : state.machineFaults) {
        const long long started = statsSecondsOf(fault, "fault_started_at");
        const long long cleared =
            fault.value("status", "") == "active" ? now : statsSecondsOf(fault, "fault_cleared_at");
        // A record whose start or clearing time is unknown is dropped, since its length cannot be
        // told. Several records of one machine may overlap here; they are merged later, in
        // `statsRecordsOf`.
        if (started >= 0 && cleared >= 0) {
            out.push_back({machineKey(fault.value("machine_code", "")), Stretches(started, std::min(cleared, now))});
        }
    }
    return out;
}

std::vector<StatsDelivery> statsDeliveriesOf(const DevState& state)
{
    std::vector<StatsDelivery> out;
    for (const auto& [controlNo, model] : state.machineWork.items()) {
        const Json& stages = memberOrNull(memberOrNull(model, "production"), "stages");
        if (!stages.is_array() || stages.empty()) {
            continue;
        }
        StatsDelivery delivery{controlNo, machineKey(stages.back().value("machine_no", "")), -1};
        // One stage not completed resets the time to -1 and ends the search, whatever earlier
        // stages gave. With all completed, the latest run end of any stage counts: ends at 10:00
        // and 12:00 give 12:00. Stages completed without a single run time stay at -1 and give no
        // delivery.
        for (const Json& stage : stages) {
            if (stage.value("production_status", "") != "completed") {
                delivery.at = -1;
                break;
            }
            for (const Json& run : stage.value("completed_runs", Json::array())) {
                delivery.at =
                    std::max(delivery.at, std::max(statsSecondsOf(run, "end_at"), statsSecondsOf(run, "completed_at")));
            }
        }
        if (delivery.at >= 0) {
            out.push_back(std::move(delivery));
        }
    }
    return out;
}

} // namespace devserver
