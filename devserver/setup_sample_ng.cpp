/*
 * Starts and completes an order's sample run and books or voids its setup NG, all directly in the
 * order's `setup` Json. Refusals are checked in a fixed order and the first that applies is
 * returned, so a new record is written only after the last check. `startSample` leaves a run in
 * progress, which `completeSample` later closes. The NG of samples and of stages share the
 * `ng_records` list and are told apart by `stage_no`, which is null for a sample.
 */
#include "setup_sample_ng.h"

#include "field_work_occupancy.h"
#include "local_time.h"
#include "machine_use.h"
#include "ng_entry.h"
#include "routes.h"
#include "seed.h"
#include "setup_work.h"

#include <ctime>
#include <optional>

namespace devserver {

namespace {

bool isSample(const Json& setup)
{
    const Json& mode = setup.value("workflow", Json::object()).value("mode", Json());
    return mode.is_string() && mode.get<std::string>() == "sample";
}

} // namespace

const char* startSample(DevState& state, const DevEmployee& employee, Json& setup, const Json& body)
{
    // `machine_no` is read only when `machine_code` is absent. The key is trimmed and upper-cased,
    // so ` l-01 ` is stored as `L-01`, and blank text becomes the empty key refused below.
    const std::string machine = machineKey(body.value("machine_code", body.value("machine_no", "")));
    const Json& sample = setup.value("sample_run", Json());
    if (!isSample(setup)) {
        return "setup_not_sample";
    }
    // A completed run stays in `setup`, where `inProgress` no longer sees it; without this check a
    // second start would overwrite its times.
    if (sample.is_object() && sample.value("status", "") == "completed") {
        return "setup_sample_already_done";
    }
    if (inProgress(sample)) {
        return "setup_already_active";
    }
    if (machine.empty()) {
        return "setup_select_machine";
    }
    if (const char* busy = machineStartRefusal(state, machine)) {
        return busy;
    }
    setup["sample_run"] = Json{{"id", 900 + static_cast<long long>(state.machineWork.size())},
                               {"stage_no", nullptr},
                               {"machine_no", machine},
                               {"machine_label", ""},
                               {"operator_name", employee.name},
                               {"start_at", localNowText()},
                               {"end_at", nullptr},
                               {"status", "in_progress"},
                               {"timing_state", "running"},
                               {"timing_paused", false},
                               {"current_pause_started_at", nullptr},
                               {"fault_pauses", Json::array()},
                               {"fault_pause_count", 0},
                               {"total_effective_pause_seconds", 0}};
    return nullptr;
}

const char* completeSample(DevState& state, Json& setup)
{
    Json& sample = setup["sample_run"];
    if (!inProgress(sample)) {
        return "setup_no_active_sample";
    }
    // `timing_paused` stays true after the fault is cleared, until the run is resumed, so a run in
    // `awaiting_resume` cannot be completed either.
    if (sample.value("timing_paused", false)) {
        return "setup_timing_paused";
    }
    if (faultOfMachine(state, sample.value("machine_no", "")).value("active", false)) {
        return "machine_fault_active";
    }
    // Must come before the status changes: `addDuration` does nothing for a run that is not
    // `in_progress`, and the sample would be left without its duration.
    addDuration(sample, nowSeconds());
    sample["status"] = "completed";
    sample["end_at"] = localNowText();
    return nullptr;
}

const char* addSetupNg(DevState& state, const DevEmployee& employee, Json& setup, const Json& body)
{
    NgEntry entry;
    if (const char* refused = readNgEntry(state, "setup", body, entry)) {
        return refused;
    }
    const Json& sample = setup.value("sample_run", Json());
    const Json& active = setup.value("active_run", Json());
    const Json& stage = setup.value("current_stage", Json());
    const Json& run = isSample(setup) ? sample : active;
    // A stage's (or the sample's) NG cannot outnumber the order; voided records count 0.
    const Json& order = memberOrNull(memberOrNull(state.jobs, textOf(setup["job"], "control_no").c_str()), "job");
    const Json& quantity = order.contains("quantity") ? order["quantity"] : setup["job"]["quantity"];
    // Null for a sample and when no stage is current. Null equals null here, so such records are
    // summed together and apart from those of numbered stages.
    const Json stageNo = isSample(setup) || !stage.is_object() ? Json() : stage["stage_no"];
    // The new quantity is counted first, then the standing records of the same stage. With an
    // order of 100 and 60 + 30 standing, 10 more gives 100 and is accepted, 11 gives 101 and is
    // refused; a voided 20 changes nothing.
    long long booked = entry.quantity;
    for (const Json& record : setup.value("ng_records", Json::array())) {
        if (record.value("stage_no", Json()) == stageNo && !record.value("is_voided", false)) {
            booked += record.value("quantity", 0LL);
        }
    }
    // Without an integer order quantity there is no limit to hold the sum against, and the record
    // is accepted.
    if (quantity.is_number_integer() && booked > quantity.get<long long>()) {
        return "ng_exceeds_processed";
    }
    Json record{{"id", nextNgId(state, "setup")},
                {"stage_no", isSample(setup) || !stage.is_object() ? Json() : stage["stage_no"]},
                {"option_id", entry.optionId},
                {"option_name", entry.optionName},
                {"quantity", entry.quantity},
                {"display_quantity", entry.quantity},
                {"note", entry.note},
                {"is_voided", false},
                {"created_by_name", employee.name},
                {"created_at", localNowText()}};
    if (run.is_object()) {
        record["machine_no"] = run.value("machine_no", "");
    }
    setup["ng_records"].push_back(record);
    return nullptr;
}

const char* voidSetupNg(const DevEmployee& employee, Json& setup, const Json& body)
{
    const std::optional<long long> id = bodyInteger(body, "ng_id");
    for (Json& record : setup["ng_records"]) {
        // A missing or unreadable `ng_id` matches no record and ends in `exc_not_found`.
        // Permission is asked only once the record is found, so an unknown id gets that answer
        // whatever the role.
        if (!id || record.value("id", 0LL) != *id) {
            continue;
        }
        if (!mayVoidSetupNg(employee)) {
            return "ng_void_no_permission";
        }
        if (record.value("is_voided", false)) {
            return "ng_already_voided";
        }
        markNgVoided(record, employee.name, localNowText(), body.value("void_reason", ""));
        return nullptr;
    }
    return "exc_not_found";
}

bool mayVoidSetupNg(const DevEmployee& employee)
{
    return employee.role == "admin" || employee.role == "office";
}

} // namespace devserver
