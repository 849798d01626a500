#include "production_ng_routes.h"

#include "ng_entry.h"
#include "ng_ledger.h"
#include "routes.h"
#include "seed.h"

#include <httplib.h>

#include <map>
#include <optional>

namespace devserver {

namespace {

// The running run of the order that NG is booked to, with its stage number: the one the request
// names by `run_id`, else the first that runs; null when there is none.
Json runningRun(const Json& production, const Json& body)
{
    const std::optional<long long> named = body.contains("run_id") ? bodyInteger(body, "run_id") : std::nullopt;
    for (const Json& stage : production.value("stages", Json::array())) {
        const Json& run = stage.value("active_run", Json());
        if (run.is_object() && run.value("status", "") == "in_progress" && (!named || run.value("id", 0LL) == *named)) {
            Json found = run;
            found["stage_no"] = stage["stage_no"];
            return found;
        }
    }
    return nullptr;
}

Json* recordOf(Json& production, const Json& body)
{
    const std::optional<long long> id = bodyInteger(body, "ng_id");
    for (Json& record : production["ng_records"]) {
        if (id && record.value("id", 0LL) == *id) {
            return &record;
        }
    }
    return nullptr;
}

// Registers NG pieces on the running run; its registrar may void them while it runs.
const char* addNg(DevState& state, const DevEmployee& employee, Json& production, const Json& body)
{
    NgEntry entry;
    if (const char* refused = readNgEntry(state, "production", body, entry)) {
        return refused;
    }
    const Json run = runningRun(production, body);
    if (run.is_null()) {
        return "prod_no_active_run";
    }
    // The run's NG cannot outnumber the pieces it was started to make; voided records count 0.
    long long booked = entry.quantity;
    for (const Json& record : production.value("ng_records", Json::array())) {
        if (record.value("production_run_id", 0LL) == run.value("id", 0LL)) {
            booked += record.value("quantity", 0LL);
        }
    }
    if (booked > run.value("planned_qty", 0LL)) {
        return "prod_ng_exceeds_processed";
    }
    if (!production.contains("ng_records")) {
        production["ng_records"] = Json::array();
    }
    production["ng_records"].push_back(Json{{"id", nextNgId(state, "production")},
                                            {"production_run_id", run["id"]},
                                            {"stage_no", run["stage_no"]},
                                            {"option_id", entry.optionId},
                                            {"option_name", entry.optionName},
                                            {"quantity", entry.quantity},
                                            {"display_quantity", entry.quantity},
                                            {"note", entry.note},
                                            {"is_voided", false},
                                            {"can_void", true},
                                            {"machine_no", run.value("machine_no", "")},
                                            {"created_by_name", employee.name},
                                            {"created_at", localNowText()}});
    return nullptr;
}

// Corrects a record's quantity; only for those who hold the NG edit right.
const char* updateNg(DevState&, const DevEmployee& employee, Json& production, const Json& body)
{
    if (!employeeHolds(employee, "edit_production_ng")) {
        return "prod_ng_edit_no_permission";
    }
    Json* record = recordOf(production, body);
    if (!record) {
        return "exc_not_found";
    }
    if (record->value("is_voided", false)) {
        return "ng_already_voided";
    }
    const std::optional<long long> quantity = bodyInteger(body, "quantity");
    if (!quantity || *quantity < 1) {
        return "setup_ng_qty_invalid";
    }
    // The run's NG cannot outnumber the pieces it was started to make.
    if (const std::optional<long long> room = productionRecordRoom(production, *record); room && *quantity > *room) {
        return "prod_ng_exceeds_processed";
    }
    (*record)["quantity"] = *quantity;
    (*record)["display_quantity"] = *quantity;
    return nullptr;
}

// Voids a record the server lets go: its quantity is zeroed and kept as the one to show.
const char* voidNg(DevState&, const DevEmployee& employee, Json& production, const Json& body)
{
    Json* record = recordOf(production, body);
    if (!record) {
        return "exc_not_found";
    }
    if (record->value("is_voided", false)) {
        return "ng_already_voided";
    }
    if (!record->value("can_void", false)) {
        return "ng_void_no_permission";
    }
    markNgVoided(*record, employee.name, localNowText(), body.value("void_reason", ""));
    (*record)["can_void"] = false;
    return nullptr;
}

} // namespace

Json productionNgOptions(DevState& state, const DevEmployee&, const httplib::Request& request)
{
    return Json{{"success", true}, {"options", activeNgOptions(state, "production", request.get_param_value("lang"))}};
}

ProductionNgWrite productionNgWrite(const std::string& action)
{
    static const std::map<std::string, ProductionNgWrite> writes{
        {"add_ng", addNg},
        {"update_ng", updateNg},
        {"void_ng", voidNg},
    };
    const auto found = writes.find(action);
    return found != writes.end() ? found->second : nullptr;
}

std::string productionNgOrder(const DevState& state, const Json& body)
{
    const std::optional<long long> id = bodyInteger(body, "ng_id");
    for (const auto& [controlNo, work] : state.machineWork.items()) {
        for (const Json& record : work.value("production", Json::object()).value("ng_records", Json::array())) {
            if (id && record.value("id", 0LL) == *id) {
                return controlNo;
            }
        }
    }
    return std::string();
}

} // namespace devserver
