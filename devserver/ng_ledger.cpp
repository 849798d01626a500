/*
 * Collects the NG records spread over the orders in `machineWork` and works out, for one record,
 * the run behind it, the quantity it may hold and the row the NG module shows. allNgRecords and
 * findNgRecord hand out places that point straight into the state's JSON, and ngRecordRoom and
 * ngModuleRecord take such a place back. A place therefore holds good only while the lock is kept
 * and the `ng_records` list it points into is not resized or replaced.
 */
#include "ng_ledger.h"

#include "field_work_occupancy.h"

namespace devserver {

namespace {

// The run an NG record of the setup was registered on: the sample, or its stage's run.
Json setupRunOf(const Json& setup, const Json& record)
{
    // A null or absent stage number marks a record of the sample run, not of a numbered stage.
    const Json& stageNo = memberOrNull(record, "stage_no");
    if (stageNo.is_null()) {
        return memberOrNull(setup, "sample_run");
    }
    for (const Json& stage : memberOrNull(setup, "stages")) {
        if (stage.value("stage_no", Json()) == stageNo) {
            // A setup record is matched by its stage alone, so the stage's active run answers
            // first and `latest_run` stands in when none is active.
            const Json& active = memberOrNull(stage, "active_run");
            return active.is_object() ? active : memberOrNull(stage, "latest_run");
        }
    }
    return nullptr;
}

// Finds the run by the id the record carries, looking in each stage at the active run and then at
// the completed ones, so a record keeps its run after that run has ended. Null when no stage holds
// it.
Json productionRunOf(const Json& production, const Json& record)
{
    const Json& runId = memberOrNull(record, "production_run_id");
    for (const Json& stage : memberOrNull(production, "stages")) {
        const Json& active = memberOrNull(stage, "active_run");
        if (active.is_object() && active.value("id", Json()) == runId) {
            return active;
        }
        for (const Json& done : memberOrNull(stage, "completed_runs")) {
            if (done.value("id", Json()) == runId) {
                return done;
            }
        }
    }
    return nullptr;
}

// The run as the NG detail lists it, its state in the factory's words.
Json runSummary(const Json& run, const char* runningText)
{
    const std::string status = run.value("status", "");
    // A status other than the two translated ones passes through as it is, so "cleared" stays
    // "cleared". `operator_name` stands in for the starter only when the run has no
    // `started_by_name` key at all.
    return Json{{"id", run.value("id", Json())},
                {"status",
                 status == "in_progress"     ? runningText
                     : status == "completed" ? "已完成"
                                             : status},
                {"machine_no", run.value("machine_no", "")},
                {"machine_label", run.value("machine_label", Json())},
                {"started_by_name", run.value("started_by_name", run.value("operator_name", Json()))},
                {"start_at", run.value("start_at", Json())}};
}

} // namespace

// Takes the planned pieces less the quantities of the run's other records. With 50 planned and
// others of 3 and 2, the room is 45, which is the most this record may hold in total, not what may
// be added to it. The result is negative when the others already exceed the plan.
std::optional<long long> productionRecordRoom(const Json& production, const Json& record)
{
    const Json run = productionRunOf(production, record);
    const Json& planned = memberOrNull(run, "planned_qty");
    if (!planned.is_number_integer()) {
        return std::nullopt;
    }
    long long room = planned.get<long long>();
    for (const Json& other : memberOrNull(production, "ng_records")) {
        // The record is told apart by its address, not its id, so the caller must pass the element
        // inside `production` itself; a copy would be counted against its own room.
        if (&other != &record
            && other.value("production_run_id", Json()) == record.value("production_run_id", Json())) {
            room -= other.value("quantity", 0LL);
        }
    }
    return room;
}

// Needs a place with a record: the empty one findNgRecord returns for an unknown id must be ruled
// out first, since the pointer is followed here without a check.
std::optional<long long> ngRecordRoom(const DevState& state, const NgPlace& place)
{
    const Json& work = memberOrNull(state.machineWork, place.controlNo.c_str());
    if (place.type == "production") {
        return productionRecordRoom(memberOrNull(work, "production"), *place.record);
    }
    const Json& setup = memberOrNull(work, "setup");
    const Json& order = memberOrNull(memberOrNull(state.jobs, place.controlNo.c_str()), "job");
    // The order's own quantity wins; the copy in the setup's `job` serves when the order is not in
    // `jobs` or has no quantity there.
    const Json& quantity =
        order.contains("quantity") ? order["quantity"] : memberOrNull(memberOrNull(setup, "job"), "quantity");
    if (!quantity.is_number_integer()) {
        return std::nullopt;
    }
    long long room = quantity.get<long long>();
    for (const Json& other : memberOrNull(setup, "ng_records")) {
        // Two absent stage numbers compare equal, so the sample's records share one room. For an
        // order of 50, others of the same stage with 4 pieces and a voided 3 leave 46.
        if (&other != place.record && other.value("stage_no", Json()) == place.record->value("stage_no", Json())
            && !other.value("is_voided", false)) {
            room -= other.value("quantity", 0LL);
        }
    }
    return room;
}

std::vector<NgPlace> allNgRecords(DevState& state)
{
    std::vector<NgPlace> places;
    for (auto& [controlNo, work] : state.machineWork.items()) {
        for (const char* type : {"setup", "production"}) {
            // These checks come before any indexing because `[]` on a non-const JSON object would
            // add the missing key to the state as null.
            if (!work.contains(type) || !work[type].is_object() || !work[type].contains("ng_records")
                || !work[type]["ng_records"].is_array()) {
                continue;
            }
            for (Json& record : work[type]["ng_records"]) {
                // Keeps the address of the stored record, so a change made through the place lands
                // in the state itself.
                places.push_back({controlNo, type, &record});
            }
        }
    }
    return places;
}

// The type is needed beside the id because setup and production records are numbered separately
// and may share an id. When nothing matches, the returned place has a null `record`.
NgPlace findNgRecord(DevState& state, const std::string& type, long long id)
{
    for (const NgPlace& place : allNgRecords(state)) {
        if (place.type == type && place.record->value("id", 0LL) == id) {
            return place;
        }
    }
    return {};
}

Json ngModuleRecord(const DevState& state, const NgPlace& place)
{
    const Json& record = *place.record;
    const Json& work = memberOrNull(state.machineWork, place.controlNo.c_str());
    const Json& setup = memberOrNull(work, "setup");
    const Json& job = memberOrNull(memberOrNull(state.jobs, place.controlNo.c_str()), "job");
    // "A10|車床": the process code and name as the ERP keeps them.
    const std::string erpName = memberOrNull(setup, "workflow").value("erp_process_name", "");
    // "A10|車床" splits into code "A10" and name "車床", shown as "車床（A10）". Without a bar the whole
    // text is the name and the label carries no code.
    const std::size_t bar = erpName.find('|');
    const std::string processCode = bar == std::string::npos ? std::string() : erpName.substr(0, bar);
    const std::string processName = bar == std::string::npos ? erpName : erpName.substr(bar + 1);
    // `operator_name` starts as null and is filled in below once the run is found. `created_at` is
    // cut to 16 characters, so a text such as "YYYY-MM-DD HH:MM:SS" loses its seconds.
    Json shown{{"id", record.value("id", Json())},
               {"ng_type", place.type},
               {"drawing_no", memberOrNull(job, "drawing_no")},
               {"control_no", place.controlNo},
               {"erp_qty", memberOrNull(job, "quantity")},
               {"process_label", processCode.empty() ? processName : processName + "（" + processCode + "）"},
               {"erp_process_name", processName},
               {"total_stages", memberOrNull(memberOrNull(setup, "workflow"), "total_stages")},
               {"stage_no", record.value("stage_no", Json())},
               {"machine_no", record.value("machine_no", "")},
               {"machine_label", record.value("machine_label", Json())},
               {"option_id", record.value("option_id", Json())},
               {"option_name", record.value("option_name", "")},
               {"quantity", record.value("quantity", 0LL)},
               {"is_voided", record.value("is_voided", false)},
               {"display_quantity", record.value("display_quantity", Json())},
               {"voided_quantity", record.value("voided_quantity", Json())},
               {"voided_by_name", record.value("voided_by_name", Json())},
               {"voided_at", record.value("voided_at", Json())},
               {"void_reason", record.value("void_reason", Json())},
               {"created_by_name", record.value("created_by_name", Json())},
               {"operator_name", Json()},
               {"created_at", record.value("created_at", "").substr(0, 16)},
               {"note", record.value("note", "")},
               {"audits", record.value("audits", Json::array())}};
    Json run;
    if (place.type == "setup") {
        run = setupRunOf(setup, record);
        if (run.is_object()) {
            // The key tells the client which kind of run it got: `sample_run` without a stage
            // number, `setup_run` with one. Neither is sent when the run is not found.
            shown[record.value("stage_no", Json()).is_null() ? "sample_run" : "setup_run"] = runSummary(run, "進行中");
        }
    } else {
        run = productionRunOf(memberOrNull(work, "production"), record);
        if (run.is_object()) {
            shown["production_run"] = runSummary(run, "生產中");
        }
    }
    if (run.is_object()) {
        shown["operator_name"] = run.value("operator_name", Json());
    }
    return shown;
}

} // namespace devserver
