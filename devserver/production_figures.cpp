#include "production_figures.h"

#include <algorithm>
#include <optional>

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
        const Json& active = stage.value("active_run", Json());
        const bool running = active.is_object() && active.value("status", "") == "in_progress";
        if (running) {
            ng += recordedRunNg(production, active).value_or(0);
        }
        const long long available = std::max(0LL, source - processed);
        stage["processed_qty"] = processed;
        stage["good_qty"] = good;
        stage["ng_qty"] = ng;
        stage["available_qty"] = available;
        const bool done = processed > 0 && available == 0 && earlierDone;
        if (running) {
            stage["production_status"] = "in_progress";
        } else if (processed > 0) {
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
        const Json& order = state.jobs.contains(controlNo) ? state.jobs[controlNo]["job"] : Json::object();
        settleProductionFigures(work["production"], order.value("quantity", 0LL));
    }
}

} // namespace devserver
