#include "production_figures.h"

#include "local_time.h"
#include "work_order_figures.h"

#include <algorithm>
#include <optional>
#include <string>

namespace devserver {

namespace {

// The standing NG of the records that name the run; none when no record names it.
std::optional<long long> recordedRunNg(const Json& production, const Json& run)
{
    std::optional<long long> sum;
    const Json runId = run.value("id", Json());
    for (const Json& record : production.value("ng_records", Json::array())) {
        if (record.value("production_run_id", Json()) == runId) {
            // A voided record's quantity is already 0.
            sum = sum.value_or(0) + record.value("quantity", 0LL);
        }
    }
    return sum;
}

// The stage's run that started first, running or completed; null when it has none.
Json firstProductionRunOf(const Json& stage)
{
    const Json& active = stage.value("active_run", Json());
    Json first = active.is_object() && active.value("status", "") == "in_progress" ? active : Json();
    for (const Json& done : stage.value("completed_runs", Json::array())) {
        if (first.is_null()
            || localSecondsOf(done.value("start_at", Json())) < localSecondsOf(first.value("start_at", Json()))) {
            first = done;
        }
    }
    return first;
}

// A production stage is set up when its setup stage is completed, with the piece time the setup
// holds: the setup's stages are the one record of both, which the setup reply and the work-order
// detail read too.
void followSetup(Json& production, const Json& setup)
{
    for (Json& stage : production["stages"]) {
        std::string status = "pending";
        for (const Json& setUp : setup.value("stages", Json::array())) {
            if (setUp.value("stage_no", 0LL) == stage.value("stage_no", 0LL)) {
                status = setUp.value("status", "pending");
                stage["piece_seconds"] = setUp.value("piece_seconds", 0LL);
            }
        }
        stage["setup_completed"] = status == "completed";
        stage["setup_status"] = status;
    }
}

} // namespace

long long productionRunNg(const Json& production, const Json& run)
{
    return recordedRunNg(production, run).value_or(run.value("ng_qty", 0LL));
}

void settleProductionFigures(Json& production, long long orderQuantity)
{
    if (!production.contains("stages") || !production["stages"].is_array()) {
        return;
    }
    long long source = orderQuantity;
    bool earlierDone = true;
    for (Json& stage : production["stages"]) {
        long long processed = 0;
        long long good = 0;
        long long ng = 0;
        if (stage.contains("completed_runs") && stage["completed_runs"].is_array()) {
            for (Json& run : stage["completed_runs"]) {
                const long long runProcessed = run.value("processed_qty", 0LL);
                const long long runNg = productionRunNg(production, run);
                run["ng_qty"] = runNg;
                run["good_qty"] = std::max(0LL, runProcessed - runNg);
                processed += runProcessed;
                good += run["good_qty"].get<long long>();
                ng += runNg;
            }
        }
        Json* active = stage.contains("active_run") ? &stage["active_run"] : nullptr;
        const bool running = active && active->is_object() && active->value("status", "") == "in_progress";
        const long long counted = processed;
        long long taken = counted;
        if (running) {
            // A running run's NG is the stage's as soon as it is registered, as the records
            // listed under the stage and the NG statistics count it: processed pieces, the good
            // ones counted at its completion. What it is to make is no longer free to start.
            const long long runningNg = recordedRunNg(production, *active).value_or(0);
            (*active)["ng_qty"] = runningNg;
            ng += runningNg;
            processed += runningNg;
            taken += active->value("planned_qty", 0LL);
        }
        const long long available = std::max(0LL, source - taken);
        stage["processed_qty"] = processed;
        stage["good_qty"] = good;
        stage["ng_qty"] = ng;
        stage["available_qty"] = available;
        const Json first = firstProductionRunOf(stage);
        if (first.is_object() && stage.value("started_by_name", "").empty()
            && stage.value("operator_name", "").empty()) {
            // A stage is started by its first run, running or completed.
            stage["started_by_name"] = first.value("started_by_name", first.value("operator_name", ""));
            if (!stage.contains("started_at") && !stage.contains("start_at")) {
                stage["start_at"] = first.value("start_at", "");
            }
        }
        const bool done = counted > 0 && source - counted <= 0 && earlierDone;
        if (running) {
            stage["production_status"] = "in_progress";
        } else if (counted > 0) {
            stage["production_status"] = done ? "completed" : "incomplete";
        }
        source = good;
        earlierDone = done;
    }
}

void settleFactoryProduction(DevState& state)
{
    for (auto& [controlNo, work] : state.machineWork.items()) {
        if (!work.contains("production") || !work["production"].is_object()) {
            continue;
        }
        if (work["production"].contains("stages") && work["production"]["stages"].is_array()) {
            followSetup(work["production"], work.value("setup", Json::object()));
        }
        Json* order = state.jobs.contains(controlNo) ? &state.jobs[controlNo] : nullptr;
        settleProductionFigures(work["production"], order ? (*order)["job"].value("quantity", 0LL) : 0);
        if (order) {
            settleMachineStep(*order, work.value("process_code", ""), work["production"]);
        }
    }
}

} // namespace devserver
