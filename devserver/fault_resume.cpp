/*
 * Lets a setup or production run go on after a machine fault. Each entry point finds the active
 * run by id inside its JSON document and hands it to the shared resume step, along with the
 * message keys of its own screen. That step checks the request, closes the open pauses and adds up
 * the downtime. Production then also moves the expected end by the time just added. Both return
 * null on success and a message key on refusal, and a refusal leaves times and pauses unchanged.
 */
#include "fault_resume.h"

#include "local_time.h"
#include "production_reminder.h"
#include "routes.h"
#include "seed.h"
#include "setup_work.h"

#include <algorithm>
#include <ctime>

namespace devserver {

namespace {

// One set of refusal keys per screen, so the shared checks can answer in the words of setup or
// production.
struct ResumeKeys {
    const char* notFound;
    const char* machineMismatch;
    const char* needMaintenance;
    const char* alreadyResumed;
};

const ResumeKeys kSetupKeys{"setup_save_failed", "setup_resume_machine_mismatch", "setup_resume_need_maintenance",
                            "setup_already_resumed"};
const ResumeKeys kProductionKeys{"prod_save_failed", "prod_resume_machine_mismatch", "prod_resume_need_maintenance",
                                 "prod_already_resumed"};

// An id alone is not enough: a run that is no longer in progress is treated as not found.
bool runWithId(const Json& run, long long runId)
{
    return run.is_object() && run.value("status", "") == "in_progress" && run.value("id", 0LL) == runId;
}

// Closes the open fault pause and lets the run's time go on.
const char* resume(const DevState& state, Json* run, const Json& body, const ResumeKeys& keys)
{
    if (!run) {
        return keys.notFound;
    }
    const std::string requestId = body.value("request_id", "");
    Json& applied = (*run)["resume_request_ids"];
    // A repeated request counts as done and returns null without changing anything. This has to
    // come before the state checks, because after the first success the run is running again and
    // the repeat would be refused as already resumed.
    if (!requestId.empty() && applied.is_array()
        && std::find(applied.begin(), applied.end(), requestId) != applied.end()) {
        return nullptr;
    }
    if (machineKey(body.value("machine_code", "")) != machineKey(run->value("machine_no", ""))) {
        return keys.machineMismatch;
    }
    // The machine's fault must be cleared first; closing the pause does not clear it.
    if (machineFaultOf(state, run->value("machine_no", "")).value("active", false)) {
        return keys.needMaintenance;
    }
    const std::string timing = run->value("timing_state", "running");
    if (timing != "awaiting_resume" && timing != "fault_paused") {
        return keys.alreadyResumed;
    }
    const std::string now = localNowText();
    const long long nowSeconds = localSecondsOf(Json(now));
    for (Json& pause : (*run)["fault_pauses"]) {
        if (pause.value("is_open", false)) {
            // The whole stop counts as downtime, so the run's time leaves it out.
            const long long paused = std::max(0LL, nowSeconds - localSecondsOf(pause.value("paused_at", Json())));
            pause["is_open"] = false;
            pause["resumed_at"] = now;
            pause["display_state"] = "resumed";
            pause["wall_pause_seconds"] = paused;
            pause["effective_pause_seconds"] = paused;
        }
    }
    // Added up afresh from all pauses instead of raising the old total, so earlier stops stay
    // included: 300 seconds before and 120 now give 420.
    long long downtime = 0;
    for (const Json& pause : (*run)["fault_pauses"]) {
        downtime += pause.value("effective_pause_seconds", 0LL);
    }
    (*run)["total_effective_pause_seconds"] = downtime;
    (*run)["timing_state"] = "running";
    (*run)["timing_paused"] = false;
    (*run)["current_pause_started_at"] = nullptr;
    if (!applied.is_array()) {
        applied = Json::array();
    }
    applied.push_back(requestId);
    return nullptr;
}

} // namespace

const char* resumeSetupFromFault(const DevState& state, Json& setup, const Json& body)
{
    const long long runId = bodyInteger(body, "run_id").value_or(0);
    Json* run = nullptr;
    if (body.value("run_kind", "") == "sample") {
        // value returns a copy, which is enough for the test, but the pointer has to lead to the
        // stored run for the changes to last.
        run = runWithId(setup.value("sample_run", Json()), runId) ? &setup["sample_run"] : nullptr;
    } else if (setup.contains("stages")) {
        for (Json& stage : setup["stages"]) {
            if (runWithId(stage.value("active_run", Json()), runId)) {
                run = &stage["active_run"];
            }
        }
    }
    return resume(state, run, body, kSetupKeys);
}

const char* resumeProductionFromFault(const DevState& state, Json& production, const Json& body)
{
    const long long runId = bodyInteger(body, "run_id").value_or(0);
    Json* run = nullptr;
    if (production.contains("stages")) {
        for (Json& stage : production["stages"]) {
            if (runWithId(stage.value("active_run", Json()), runId)) {
                run = &stage["active_run"];
            }
        }
    }
    // Read before resume overwrites the total, since the difference is the length of the stop just
    // ended.
    const long long pausedBefore = run ? run->value("total_effective_pause_seconds", 0LL) : 0;
    const char* refused = resume(state, run, body, kProductionKeys);
    // With a total of 300 before and 900 after, an expected end of 14:00 becomes 14:10. Clearing
    // the flag afterwards keeps a repeated request from moving it again.
    if (!refused && run && run->value("expected_end_paused", false)) {
        // The expected end moves on by the time the fault stood the run still.
        const long long stood = std::max(0LL, run->value("total_effective_pause_seconds", 0LL) - pausedBefore);
        // A negative result means no usable time was stored, and the field is then left as it is.
        const long long expectedEnd = taiwanEpochSeconds(run->value("expected_end_at", Json()));
        if (expectedEnd >= 0) {
            (*run)["expected_end_at"] = localTimeAt(expectedEnd + stood);
        }
        (*run)["expected_end_paused"] = false;
    }
    return refused;
}

} // namespace devserver
