/*
 * Recomputes a work order's figures in place by walking its steps in array order, with one step's
 * good quantity becoming the source the next step draws on. A step with batches is summed from
 * them first, and then its available quantity is worked out. A machine step gets its figures from
 * the production stages before the same walk runs, so if it also has batches, the batch sums
 * replace those figures.
 */
#include "work_order_figures.h"

#include <algorithm>

namespace devserver {

namespace {

// A missing key, a string, a null or a fraction such as 2.5 counts as 0, so the sums below go on
// without an exception.
long long workOrderNumber(const Json& entry, const char* key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->is_number_integer() ? found->get<long long>() : 0;
}

bool workOrderStepClosed(const Json& process)
{
    const std::string status = process.value("status_code", "");
    return status == "已完成" || status == "暫時結案";
}

// Expects `batches` to be an array, which settleWorkOrder checks before calling.
void settleStepFromBatches(Json& process)
{
    long long processed = 0;
    long long ng = 0;
    bool active = false;
    for (Json& batch : process["batches"]) {
        const std::string status = batch.value("status_code", "");
        active = active || status == "進行中";
        if (status != "已完成") {
            continue;
        }
        const long long planned = workOrderNumber(batch, "planned_qty");
        // With 100 planned, an NG of 120 is stored as 100 and leaves 0 good; an NG of -5 is stored
        // as 0 and leaves 100 good.
        const long long batchNg = std::clamp(workOrderNumber(batch, "ng_qty"), 0LL, planned);
        batch["ng_qty"] = batchNg;
        batch["good_qty"] = planned - batchNg;
        processed += planned;
        ng += batchNg;
    }
    process["processed_qty"] = processed;
    process["ng_qty"] = ng;
    process["good_qty"] = processed - ng;
    process["has_active_batch"] = active;
}

} // namespace

void settleWorkOrder(Json& order)
{
    const long long quantity = workOrderNumber(order["job"], "quantity");
    long long source = quantity;
    for (Json& process : order["processes"]) {
        long long taken = 0;
        if (process.contains("batches") && process["batches"].is_array() && !process["batches"].empty()) {
            settleStepFromBatches(process);
            for (const Json& batch : process["batches"]) {
                const std::string status = batch.value("status_code", "");
                if (status == "進行中" || status == "已完成") {
                    taken += workOrderNumber(batch, "planned_qty");
                }
            }
        }
        // For a quantity of 100 and a first step with a completed batch of 60 (NG 5) and a running
        // one of 30, 90 are taken and 10 stay available; the next step then starts from 55.
        process["available_now"] = workOrderStepClosed(process) ? 0 : std::max(0LL, source - taken);
        const long long good = workOrderNumber(process, "good_qty");
        // An open step without good passes on 0, so the step after it has nothing available yet.
        source = good > 0 ? good : workOrderStepClosed(process) ? quantity : 0;
    }
}

void settleMachineStep(Json& order, const std::string& processCode, const Json& production)
{
    const Json& stages = production.value("stages", Json::array());
    // Without stages the order is left untouched, and it is not settled here either.
    if (!stages.is_array() || stages.empty()) {
        return;
    }
    long long ng = 0;
    for (const Json& stage : stages) {
        ng += workOrderNumber(stage, "ng_qty");
    }
    for (Json& process : order["processes"]) {
        if (process.value("process_code", "") != processCode) {
            continue;
        }
        // Two stages, the first with 50 processed and NG 2, the second with NG 1 and 47 good, give
        // the step 50 processed, NG 3 and 47 good.
        process["processed_qty"] = workOrderNumber(stages.front(), "processed_qty");
        process["ng_qty"] = ng;
        process["good_qty"] = workOrderNumber(stages.back(), "good_qty");
    }
    settleWorkOrder(order);
}

} // namespace devserver
