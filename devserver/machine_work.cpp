/*
 * Copies an order's stored setup and production maps into a job-detail reply, and derives from
 * them the NG sum and the setup summary for the matching process. addMachineWork drives it: the
 * copies in the reply get their machines named in the reader's language, while setupSummary and
 * recordedNg read the stored model, which stays as it was. The machine in a summary is therefore
 * still the stored one when it is named at the end.
 */
#include "machine_work.h"

#include "machine_names.h"
#include "routes.h"

#include <optional>

namespace devserver {

namespace {

// The values behind the current_setup_ fields. The stage is Json because it is null when no single
// stage applies; the machine is empty when there is none to show.
struct SetupSummary {
    std::string status;
    Json stage;
    int total = 0;
    std::string machine;
};

// An empty or absent stage list counts as not complete, so a completed sample without production
// stages stays at completed_waiting.
bool productionComplete(const Json& production)
{
    const Json& stages = production.value("stages", Json::array());
    if (stages.empty()) {
        return false;
    }
    for (const Json& stage : stages) {
        if (textOf(stage, "production_status") != "completed") {
            return false;
        }
    }
    return true;
}

// A stage may store null for a run it lacks, so only an object counts. With active_run null and
// latest_run on LATHE_01 the result is LATHE_01; with neither, it is empty.
std::string latestMachine(const Json& stage)
{
    for (const char* key : {"active_run", "latest_run"}) {
        if (stage.contains(key) && stage[key].is_object()) {
            return textOf(stage[key], "machine_no");
        }
    }
    return {};
}

// What the server says about the setup gate; none while no mode has been chosen.
std::optional<SetupSummary> setupSummary(const Json& setup, const Json& production)
{
    const std::string mode = textOf(setup.value("workflow", Json::object()), "mode");
    if (mode == "sample") {
        const Json run = setup.value("sample_run", Json::object());
        const std::string status = textOf(run, "status");
        if (status == "in_progress") {
            return SetupSummary{"in_progress", 1, 1, textOf(run, "machine_no")};
        }
        if (status == "completed") {
            return productionComplete(production) ? SetupSummary{"all_complete", nullptr, 1, ""}
                                                  : SetupSummary{"completed_waiting", 1, 1, textOf(run, "machine_no")};
        }
        return SetupSummary{"not_started", nullptr, 1, ""};
    }
    if (mode.empty()) {
        return std::nullopt;
    }
    const Json& stages = setup.value("stages", Json::array());
    const int total = static_cast<int>(stages.size());
    // Points into the stages held above; the reference keeps that temporary alive, so the pointer
    // stays valid until the return.
    const Json* lastCompleted = nullptr;
    for (const Json& stage : stages) {
        const std::string status = textOf(stage, "status");
        // A running stage decides at once, even after completed ones: stage 1 completed and stage
        // 2 of 3 in progress gives in_progress, 2, 3.
        if (status == "in_progress") {
            return SetupSummary{"in_progress", stage.at("stage_no"), total, latestMachine(stage)};
        }
        if (status == "completed") {
            lastCompleted = &stage;
        }
    }
    if (!lastCompleted) {
        return SetupSummary{"not_started", nullptr, total, ""};
    }
    // The last listed stage must be set up and production finished; until then the last completed
    // setup stage is reported as waiting.
    if (lastCompleted == &stages.back() && productionComplete(production)) {
        return SetupSummary{"all_complete", nullptr, total, ""};
    }
    return SetupSummary{"completed_waiting", lastCompleted->at("stage_no"), total, latestMachine(*lastCompleted)};
}

// The standing NG pieces of a side's records (a voided record's quantity is 0).
long long recordedNg(const Json& side)
{
    long long sum = 0;
    for (const Json& record : side.value("ng_records", Json::array())) {
        sum += record.value("quantity", 0LL);
    }
    return sum;
}

} // namespace

void addMachineWork(Json& reply, const DevState& state, const std::string& controlNo, const std::string& language)
{
    const auto found = state.machineWork.find(controlNo);
    if (found == state.machineWork.end()) {
        return;
    }
    const Json& model = found.value();
    reply["setup"] = model.at("setup");
    if (reply["setup"].contains("job")) {
        // Taken from the reply's own job, so the two job maps in one reply show the same quantity.
        reply["setup"]["job"]["quantity"] = reply["job"]["quantity"];
    }
    if (!model.at("production").empty()) {
        reply["production"] = model.at("production");
    }
    // Its runs name their machines in the reader's language, as on the production screens.
    for (const char* work : {"setup", "production"}) {
        if (reply.contains(work)) {
            nameWorkMachinesIn(state, reply[work], language);
        }
    }
    // The order's setup NG is its records' sum; the step's production figures were settled from
    // its stages.
    const long long setupNg = recordedNg(model.at("setup"));
    reply["job"]["setup_ng_qty"] = setupNg;
    for (Json& process : reply["processes"]) {
        if (textOf(process, "process_code") != textOf(model, "process_code")) {
            continue;
        }
        process["has_field_records"] = true;
        process["setup_ng_qty"] = setupNg;
        // While no mode is chosen there is no summary, and the current_setup_ fields stay as they
        // came.
        if (const std::optional<SetupSummary> summary = setupSummary(model.at("setup"), model.at("production"))) {
            process["current_setup_status"] = summary->status;
            process["current_setup_stage"] = summary->stage;
            process["current_setup_total"] = summary->total;
            // The server names the machine as the reader reads it, not by its code.
            process["current_setup_machine"] =
                summary->machine.empty() ? std::string() : machineNameIn(state, summary->machine, language);
        }
    }
}

} // namespace devserver
