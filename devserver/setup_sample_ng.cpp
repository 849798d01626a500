#include "setup_sample_ng.h"

#include "routes.h"
#include "seed.h"
#include "setup_work.h"

#include <algorithm>
#include <ctime>
#include <optional>

namespace devserver {

namespace {

bool inProgress(const Json& run)
{
    return run.is_object() && run.value("status", "") == "in_progress";
}

bool isSample(const Json& setup)
{
    const Json& mode = setup.value("workflow", Json::object()).value("mode", Json());
    return mode.is_string() && mode.get<std::string>() == "sample";
}

// The next free NG record id over every order's setup NG and the NG module's records.
long long nextNgId(const DevState& state)
{
    long long next = 1;
    for (const auto& [controlNo, model] : state.machineWork.items()) {
        (void)controlNo;
        for (const Json& record : model["setup"].value("ng_records", Json::array())) {
            next = std::max(next, record.value("id", 0LL) + 1);
        }
    }
    for (const Json& record : state.ngRecords) {
        next = std::max(next, record.value("id", 0LL) + 1);
    }
    return next;
}

const Json* setupOption(const DevState& state, long long id)
{
    for (const Json& option : state.ngOptions) {
        if (option["type"] == "setup" && option["id"] == id && option.value("is_active", false)) {
            return &option;
        }
    }
    return nullptr;
}

std::string optionName(const Json& option, const std::string& language)
{
    const char* key = language == "id" ? "name_id" : language == "vi" ? "name_vi" : "name_zh";
    return option.value(key, option.value("name_zh", ""));
}

} // namespace

const char* startSample(DevState& state, const DevEmployee& employee, Json& setup, const Json& body)
{
    const std::string machine = machineKey(body.value("machine_code", body.value("machine_no", "")));
    const Json& sample = setup.value("sample_run", Json());
    if (!isSample(setup)) {
        return "setup_not_sample";
    }
    if (sample.is_object() && sample.value("status", "") == "completed") {
        return "setup_sample_already_done";
    }
    if (inProgress(sample)) {
        return "setup_already_active";
    }
    if (machine.empty()) {
        return "setup_select_machine";
    }
    if (setupRunOnMachine(state, machine)) {
        return "machine_occupied";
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
    if (sample.value("timing_paused", false)) {
        return "setup_timing_paused";
    }
    if (faultOfMachine(state, sample.value("machine_no", "")).value("active", false)) {
        return "machine_fault_active";
    }
    addDuration(sample, static_cast<long long>(std::time(nullptr)));
    sample["status"] = "completed";
    sample["end_at"] = localNowText();
    return nullptr;
}

const char* addSetupNg(DevState& state, const DevEmployee& employee, Json& setup, const Json& body)
{
    const std::optional<long long> optionId = bodyInteger(body, "ng_option_id");
    const std::optional<long long> quantity = bodyInteger(body, "quantity");
    const Json* option = optionId ? setupOption(state, *optionId) : nullptr;
    const std::string note = body.value("note", "");
    if (!option) {
        return "setup_ng_reason_required";
    }
    if (!quantity || *quantity < 1) {
        return "setup_ng_qty_invalid";
    }
    if (option->value("is_other", false) && note.find_first_not_of(" \t\r\n") == std::string::npos) {
        return "setup_ng_note_required";
    }
    const Json& sample = setup.value("sample_run", Json());
    const Json& active = setup.value("active_run", Json());
    const Json& stage = setup.value("current_stage", Json());
    const Json& run = isSample(setup) ? sample : active;
    Json record{{"id", nextNgId(state)},
                {"stage_no", isSample(setup) || !stage.is_object() ? Json() : stage["stage_no"]},
                {"option_name", optionName(*option, body.value("lang", ""))},
                {"quantity", *quantity},
                {"display_quantity", *quantity},
                {"note", note},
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

Json setupNgOptions(const DevState& state, const std::string& language)
{
    Json options = Json::array();
    for (const Json& option : state.ngOptions) {
        if (option["type"] == "setup" && option.value("is_active", false)) {
            options.push_back(Json{{"id", option["id"]},
                                   {"name", optionName(option, language)},
                                   {"is_other", option.value("is_other", false)}});
        }
    }
    return options;
}

bool mayVoidSetupNg(const DevEmployee& employee)
{
    return employee.role == "admin" || employee.role == "office";
}

} // namespace devserver
