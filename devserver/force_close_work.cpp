/*
 * Ends all work under way on an order when it is closed by force, and puts it back when the close
 * is undone. endOrderWork runs each store's end function and gathers what they return under the
 * store's name; resumeOrderWork hands those entries back to the matching resume functions. The
 * entries are the only record of the earlier values, so the caller must keep them unchanged. The
 * undo does not check whether a machine has been taken since, so resumeRefusal must be asked
 * first. No function here locks the state.
 */
#include "force_close_work.h"

#include "field_work_occupancy.h"
#include "local_time.h"
#include "machine_names.h"
#include "machine_use.h"
#include "production_figures.h"
#include "run_working_time.h"
#include "setup_work.h"

#include <algorithm>

namespace devserver {

namespace {

const char* const kEnded = "force_closed";

// What the close changes on a run, and its undo puts back as it was (absent keys included).
const char* const kRunFields[] = {
    "status", "timing_state",  "timing_paused", "current_pause_started_at", "expected_end_paused",
    "end_at", "processed_qty", "good_qty",      "duration_seconds",         "duration_minutes"};
// A field that endRun writes on a run or pause must be in these lists, or the undo leaves the
// closed value behind. The quantities are in the run's list because endOrderRuns sets them after
// endRun.
const char* const kPauseFields[] = {"is_open", "status", "resumed_at", "wall_pause_seconds", "effective_pause_seconds"};
const char* const kPauseLists[] = {"abnormal_pauses", "fault_pauses"};

// Copies only the keys that exist, so that a missing key in the copy tells putBack the field was
// absent.
Json keptFields(const Json& object, const char* const* from, const char* const* to)
{
    Json kept = Json::object();
    for (const char* const* key = from; key != to; ++key) {
        if (object.contains(*key)) {
            kept[*key] = object[*key];
        }
    }
    return kept;
}

void putBack(Json& object, const Json& kept, const char* const* from, const char* const* to)
{
    for (const char* const* key = from; key != to; ++key) {
        if (kept.contains(*key)) {
            object[*key] = kept[*key];
        } else {
            // The close may have added this field. A fault pause without a status gets one at the
            // close, and erasing it here makes the pause look as it did before.
            object.erase(*key);
        }
    }
}

// The pieces a running production run is known to have processed: its NG, as the stage counts
// them while it runs, so that the stage's figures stay as they were.
long long recordedNgOf(const Json& production, const Json& run)
{
    // Voided records and those of other runs are left out: 3 and 2 pieces of this run plus a
    // voided 4 give 5.
    long long pieces = 0;
    for (const Json& record : production.value("ng_records", Json::array())) {
        if (record.value("production_run_id", 0LL) == run.value("id", 0LL) && !record.value("is_voided", false)) {
            pieces += record.value("quantity", 0LL);
        }
    }
    return pieces;
}

// Ends a run as of `at`; what its undo needs.
Json endRun(Json& run, const char* side, const Json& stageNo, const std::string& at)
{
    // The earlier values are copied here, before anything below overwrites them.
    Json entry{{"side", side},
               {"stage_no", stageNo},
               {"run_id", run.value("id", 0LL)},
               {"machine", run.value("machine_no", "")},
               {"closed_at", at},
               {"run", keptFields(run, std::begin(kRunFields), std::end(kRunFields))},
               {"pauses", Json::array()}};
    const long long closedAt = localSecondsOf(Json(at));
    for (const char* list : kPauseLists) {
        if (!run.contains(list) || !run[list].is_array()) {
            continue;
        }
        // Open pauses are noted by list and position, which is how resumeRun finds them again;
        // entries must not be removed from or reordered in these lists while the order is closed.
        for (std::size_t index = 0; index < run[list].size(); ++index) {
            Json& pause = run[list][index];
            if (!pauseIsOpen(pause)) {
                continue;
            }
            entry["pauses"].push_back(
                Json{{"list", list},
                     {"index", index},
                     {"pause", keptFields(pause, std::begin(kPauseFields), std::end(kPauseFields))}});
            // A pause begun at 10:00 and closed at 10:45 stood 2700 seconds. One with no readable
            // start counts 0.
            const long long from = localSecondsOf(pause.value("paused_at", Json()));
            const long long stood = from < 0 ? 0 : std::max(0LL, closedAt - from);
            // Ended by the close, at its time: no one resumed it.
            pause["is_open"] = false;
            pause["status"] = kEnded;
            pause["resumed_at"] = at;
            pause["wall_pause_seconds"] = stood;
            pause["effective_pause_seconds"] = stood;
        }
    }
    run["status"] = kEnded;
    run["timing_state"] = kEnded;
    run["timing_paused"] = false;
    run["current_pause_started_at"] = nullptr;
    run["expected_end_paused"] = false;
    run["end_at"] = at;
    // Worked out after the open pauses have got their end and length. Minutes are whole ones,
    // rounded down: 3599 seconds give 59.
    const long long worked = std::max(0LL, runWorkingSeconds(run, closedAt));
    run["duration_seconds"] = worked;
    run["duration_minutes"] = worked / 60;
    return entry;
}

// Lists the stretch from the close to its undo at `at` on what the close ended, a run or a
// flagged record, as a pause of it (`closed_pauses`), which its working time leaves out. Its
// length in seconds.
long long addClosedStretch(Json& work, const Json& closedAt, const std::string& at)
{
    // Closed at 10:00 and undone at 10:30 gives 1800; an undo time before the close gives 0.
    const long long stood = std::max(0LL, localSecondsOf(Json(at)) - localSecondsOf(closedAt));
    if (!work.contains("closed_pauses") || !work["closed_pauses"].is_array()) {
        work["closed_pauses"] = Json::array();
    }
    work["closed_pauses"].push_back(Json{{"paused_at", closedAt},
                                         {"resumed_at", at},
                                         {"wall_pause_seconds", stood},
                                         {"effective_pause_seconds", stood},
                                         {"is_open", false}});
    return stood;
}

// Puts a run back as it was at the close; the time since counts as a pause.
void resumeRun(Json& run, const Json& entry, const std::string& at)
{
    // Also brings back the quantities and duration, and takes away end_at if the run had none.
    putBack(run, entry["run"], std::begin(kRunFields), std::end(kRunFields));
    for (const Json& kept : entry["pauses"]) {
        Json& pauses = run[kept.value("list", "")];
        const std::size_t index = kept.value("index", std::size_t(0));
        if (pauses.is_array() && index < pauses.size()) {
            putBack(pauses[index], kept["pause"], std::begin(kPauseFields), std::end(kPauseFields));
        }
    }
    // Adding a closed stretch as well would count the same time twice, and the expected end is not
    // moved here either.
    if (!entry["pauses"].empty()) {
        return; // the pause it stood in runs on over the closed time
    }
    // With a stretch of 1800 seconds, an expected end of 12:00 becomes 12:30. A run without a
    // readable expected end keeps what it has.
    const long long stood = addClosedStretch(run, entry["closed_at"], at);
    // The expected end moves on by the time the run stood still, as after a pause.
    if (const long long expectedEnd = localSecondsOf(run.value("expected_end_at", Json())); expectedEnd >= 0) {
        run["expected_end_at"] = localTimeAt(expectedEnd + stood);
    }
}

Json* stageNumbered(Json& stages, const Json& stageNo)
{
    if (!stages.is_array()) {
        return nullptr;
    }
    for (Json& stage : stages) {
        // The numbers are compared as JSON values, so the stage_no kept in an entry needs no
        // conversion.
        if (stage.value("stage_no", Json()) == stageNo) {
            return &stage;
        }
    }
    return nullptr;
}

// The flagged records that hold a machine for the order leave the machine with the close.
Json endFlaggedRecords(DevState& state, const std::string& controlNo, const std::string& at)
{
    Json ended = Json::array();
    Json& records = state.flaggedRuns;
    // The index moves on only past records that stay, since erasing one shifts the next into its
    // place.
    for (std::size_t index = 0; index < records.size();) {
        if (records[index].value("control_no", "") != controlNo) {
            ++index;
            continue;
        }
        // Adding the count already removed gives the position in the original list. If the first
        // and third of three records go, the third is found at 1 and noted as 2.
        ended.push_back(Json{{"index", index + ended.size()},
                             {"machine", records[index].value("machine_code", "")},
                             {"closed_at", at},
                             {"record", records[index]}});
        records.erase(index);
    }
    return ended;
}

// Each holds its machine again, the time its order stood closed a pause of it, as of a run.
void resumeFlaggedRecords(DevState& state, const std::string&, const Json& ended, const std::string& at)
{
    // Entries are put back in the order they were removed, so each noted position fits again once
    // the earlier ones are in. The position is capped at the list's length in case the list has
    // become shorter.
    Json& records = state.flaggedRuns;
    for (const Json& entry : ended) {
        Json record = entry["record"];
        addClosedStretch(record, entry["closed_at"], at);
        const std::size_t index = std::min(entry.value("index", std::size_t(0)), records.size());
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
    }
}

// Every store of the state that can hold work under way on an order, each with its close and its
// undo: a store of work under way added to the state is added here, or a close leaves it running.
struct WorkStore {
    // The name is the key of the store's entries in the kept result. If it is changed, entries
    // kept under the old name are skipped by resumeOrderWork.
    const char* name;
    Json (*end)(DevState& state, const std::string& controlNo, const std::string& at);
    void (*resume)(DevState& state, const std::string& controlNo, const Json& ended, const std::string& at);
};

const WorkStore kWorkStores[] = {
    {"runs", endOrderRuns, resumeOrderRuns},
    {"flagged", endFlaggedRecords, resumeFlaggedRecords},
};

} // namespace

Json endOrderRuns(DevState& state, const std::string& controlNo, const std::string& at)
{
    Json ended = Json::array();
    if (!state.machineWork.contains(controlNo)) {
        return ended;
    }
    Json& work = state.machineWork[controlNo];
    // Stands in for a missing part, so that the lookups below add no empty setup or production to
    // the order.
    Json none;
    Json& setup = work.contains("setup") ? work["setup"] : none;
    if (setup.is_object()) {
        for (Json& stage : setup.contains("stages") && setup["stages"].is_array() ? setup["stages"] : none) {
            if (!inProgress(stage.value("active_run", Json()))) {
                continue;
            }
            // The run must be ended before it is copied to latest_run, and copied before
            // active_run is cleared. The stage's status is noted before it is overwritten.
            Json entry = endRun(stage["active_run"], "setup", stage["stage_no"], at);
            entry["stage_status"] = stage.value("status", "");
            stage["latest_run"] = stage["active_run"];
            stage["active_run"] = nullptr;
            stage["status"] = kEnded;
            ended.push_back(std::move(entry));
        }
        // A sample stays in its place when ended, so its entry has no stage number and
        // resumeOrderRuns finds it by its side alone.
        if (inProgress(setup.value("sample_run", Json()))) {
            ended.push_back(endRun(setup["sample_run"], "sample", nullptr, at));
        }
        if (setup.contains("job") && setup["job"].is_object()) {
            setup["job"]["is_force_closed"] = true;
        }
        settleSetup(setup);
    }
    Json& production = work.contains("production") ? work["production"] : none;
    if (production.is_object() && production.contains("stages") && production["stages"].is_array()) {
        for (Json& stage : production["stages"]) {
            if (!inProgress(stage.value("active_run", Json()))) {
                continue;
            }
            Json& run = stage["active_run"];
            Json entry = endRun(run, "production", stage["stage_no"], at);
            entry["stage_status"] = stage.value("production_status", "");
            // Noted before the push below creates the list, so that the undo can remove a list the
            // stage did not have.
            entry["listed_done"] = stage.contains("completed_runs");
            // Only the recorded NG is known, so it becomes the processed quantity and the good
            // quantity is 0. Both are set before the run is copied into completed_runs, and
            // active_run is cleared last because run refers to it.
            const long long pieces = recordedNgOf(production, run);
            run["processed_qty"] = pieces;
            run["good_qty"] = 0;
            stage["completed_runs"].push_back(run);
            stage["active_run"] = nullptr;
            stage["production_status"] = "incomplete";
            ended.push_back(std::move(entry));
        }
    }
    // Comes after the loops, once every run has left its active_run; the undo does the same after
    // its own changes.
    settleFactoryProduction(state);
    return ended;
}

void resumeOrderRuns(DevState& state, const std::string& controlNo, const Json& ended, const std::string& at)
{
    if (!state.machineWork.contains(controlNo)) {
        return;
    }
    Json& work = state.machineWork[controlNo];
    Json none;
    Json& setup = work.contains("setup") ? work["setup"] : none;
    Json& production = work.contains("production") ? work["production"] : none;
    for (const Json& entry : ended) {
        const std::string side = entry.value("side", "");
        const long long runId = entry.value("run_id", 0LL);
        if (side == "sample" && setup.is_object() && setup.contains("sample_run") && setup["sample_run"].is_object()) {
            resumeRun(setup["sample_run"], entry, at);
            continue;
        }
        Json& owner = side == "setup" ? setup : production;
        Json* stage =
            owner.is_object() && owner.contains("stages") ? stageNumbered(owner["stages"], entry["stage_no"]) : nullptr;
        if (!stage) {
            continue;
        }
        if (side == "setup") {
            // The stage is skipped unless its latest run is still the one that was closed, so
            // another run listed since is not replaced.
            Json run = stage->value("latest_run", Json());
            if (!run.is_object() || run.value("id", 0LL) != runId) {
                continue;
            }
            resumeRun(run, entry, at);
            (*stage)["active_run"] = run;
            (*stage)["latest_run"] = run;
            (*stage)["status"] = entry.value("stage_status", "in_progress");
            continue;
        }
        Json& done = (*stage)["completed_runs"];
        // Found by id and not by position, since the list may have changed since the close.
        const auto found =
            std::find_if(done.begin(), done.end(), [runId](const Json& run) { return run.value("id", 0LL) == runId; });
        if (found == done.end()) {
            continue;
        }
        Json run = *found;
        // The run leaves the finished list before it becomes active again, or the stage would hold
        // it twice. An emptied list is dropped only if the close had created it.
        done.erase(found);
        if (done.empty() && !entry.value("listed_done", true)) {
            stage->erase("completed_runs");
        }
        resumeRun(run, entry, at);
        (*stage)["active_run"] = std::move(run);
        (*stage)["production_status"] = entry.value("stage_status", "in_progress");
    }
    if (setup.is_object()) {
        if (setup.contains("job") && setup["job"].is_object()) {
            setup["job"]["is_force_closed"] = false;
        }
        settleSetup(setup);
    }
    settleFactoryProduction(state);
}

Json endOrderWork(DevState& state, const std::string& controlNo, const std::string& at)
{
    Json ended = Json::object();
    for (const WorkStore& store : kWorkStores) {
        ended[store.name] = store.end(state, controlNo, at);
    }
    return ended;
}

void resumeOrderWork(DevState& state, const std::string& controlNo, const Json& ended, const std::string& at)
{
    for (const WorkStore& store : kWorkStores) {
        // A kept result without this store's name is accepted, and the store is left as it is.
        if (ended.contains(store.name)) {
            store.resume(state, controlNo, ended[store.name], at);
        }
    }
}

Json resumeRefusal(const DevState& state, const Json& ended, const std::string& language)
{
    // Reports the first machine of the ended work that is held again, by a run or else by a
    // flagged record. The holder's order is not compared with the closed one, so any holder
    // refuses the undo.
    for (const auto& [store, entries] : ended.items()) {
        for (const Json& entry : entries) {
            const std::string machine = entry.value("machine", "");
            std::string holder;
            // A flagged record is looked for only when no run holds the machine; a free machine
            // moves on to the next entry.
            if (const MachineRun held = runOnMachine(state, machine); held.run) {
                holder = held.controlNo;
            } else if (const Json* record = flaggedRunOn(state, machine)) {
                holder = record->value("control_no", "");
            } else {
                continue;
            }
            return Json{{"success", false},
                        {"message_key", "undo_force_close_machine_held"},
                        {"machine_code", machine},
                        {"machine_name", machineNameIn(state, machine, language)},
                        {"holder_control_no", holder}};
        }
    }
    return nullptr;
}

const char* closedOrderRefusal(const DevState& state, const std::string& controlNo)
{
    const auto order = state.jobs.find(controlNo);
    if (order == state.jobs.end()) {
        return nullptr;
    }
    const Json& job = order->value("job", Json::object());
    // Judged by the order's current process in jobs, by its code or its name, and not by the
    // is_force_closed flag that the close sets on the setup's job. An unknown order is not refused
    // here.
    const bool closed =
        job.value("current_process_code", "") == "FORCE_CLOSED" || job.value("current_process", "") == "FORCE_CLOSED";
    return closed ? "setup_job_force_closed" : nullptr;
}

} // namespace devserver
