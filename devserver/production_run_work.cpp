/*
 * Finds production runs in progress, refreshes the figures that depend on the clock, and changes
 * runs when a machine fault starts or is cleared. Two walkers, one over a single order's stages
 * and one over every order filtered by machine, hand each run to a callback by reference, so the
 * callbacks change the given Json directly. Settling derives pause totals, durations and the
 * reminder from the stored pauses and the time passed in.
 */
#include "production_run_work.h"

#include "production_reminder.h"
#include "routes.h"
#include "run_working_time.h"
#include "seed.h"
#include "setup_work.h"

#include <algorithm>
#include <functional>

namespace devserver {

namespace {

void forEachRunInProgress(Json& production, const std::function<void(Json& run)>& visit)
{
    // The contains checks matter because indexing a missing key with [] would add it to the Json.
    if (!production.contains("stages") || !production["stages"].is_array()) {
        return;
    }
    for (Json& stage : production["stages"]) {
        if (stage.contains("active_run") && inProgress(stage["active_run"])) {
            visit(stage["active_run"]);
        }
    }
}

void forEachRunOnMachine(DevState& state, const std::string& machineCode, const std::function<void(Json& run)>& visit)
{
    const std::string key = machineKey(machineCode);
    for (auto& [controlNo, work] : state.machineWork.items()) {
        (void)controlNo;
        if (!work.contains("production")) {
            continue;
        }
        forEachRunInProgress(work["production"], [&](Json& run) {
            if (machineKey(run.value("machine_no", "")) == key) {
                visit(run);
            }
        });
    }
}

// The seconds of the pauses of a list that ended, by the figure that counts.
long long closedPauseSeconds(const Json& run, const char* list, const char* figure)
{
    long long seconds = 0;
    for (const Json& pause : run.value(list, Json::array())) {
        // An open pause is left out because settleRun adds its running length separately;
        // including it here would count it twice.
        if (!pause.value("is_open", false)) {
            seconds += pause.value(figure, 0LL);
        }
    }
    return seconds;
}

// Rebuilds the pause totals from the stored pauses instead of adding to them, so settling again
// later does not pile them up. With ended abnormal pauses of 720 and 420 seconds and a fault pause
// open for 1200, total_pause_seconds is 2340 and total_effective_pause_seconds is 1200.
void settleRun(Json& run, long long now)
{
    const bool paused = run.value("timing_paused", false);
    const long long pausedFrom = paused ? taiwanEpochSeconds(run.value("current_pause_started_at", Json())) : -1;
    const long long current = pausedFrom >= 0 ? std::max(0LL, now - pausedFrom) : 0;
    const long long abnormal = closedPauseSeconds(run, "abnormal_pauses", "wall_pause_seconds");
    const long long fault = closedPauseSeconds(run, "fault_pauses", "effective_pause_seconds");
    // The time its order stood closed by force stood the run still, as a pause does.
    const long long closed = closedPauseSeconds(run, "closed_pauses", "effective_pause_seconds");
    for (const char* list : {"abnormal_pauses", "fault_pauses"}) {
        if (!run.contains(list) || !run[list].is_array()) {
            continue;
        }
        for (Json& pause : run[list]) {
            if (pause.value("is_open", false)) {
                pause["wall_pause_seconds"] = current;
                pause["effective_pause_seconds"] = current;
            }
        }
    }
    // Any paused state but the abnormal one counts towards the effective figures; abnormal pauses
    // go into total_pause_seconds alone.
    const bool faultPaused = run.value("timing_state", "") != "abnormal_paused";
    run["current_pause_seconds"] = current;
    run["current_pause_effective_seconds"] = paused && faultPaused ? current : 0;
    run["total_pause_seconds"] = abnormal + fault + closed + current;
    run["total_effective_pause_seconds"] = fault + (paused && faultPaused ? current : 0);
    // A negative result leaves the stored duration as it was. Minutes are whole: 750 seconds give
    // 12.
    if (const long long seconds = runWorkingSeconds(run, now); seconds >= 0) {
        run["duration_seconds"] = seconds;
        run["duration_minutes"] = seconds / 60;
    }
    // A paused run gets no reminder: its stage is cleared and its minutes are set to 0.
    const std::optional<ProductionReminder> reminder = paused ? std::nullopt : productionReminderOf(run, now);
    const bool reached = reminder && !reminder->reached.empty();
    run["reminder_stage"] = reached ? reminder->reached.back() : Json("");
    run["minutes_after_expected"] = reminder ? reminder->minutesPast : 0;
}

} // namespace

// The returned pointers lead into the given production, so they hold only while it lives and its
// stages are not rearranged.
std::optional<RunningStage> runningStageOf(Json& production, long long runId)
{
    if (!production.contains("stages") || !production["stages"].is_array()) {
        return std::nullopt;
    }
    for (Json& stage : production["stages"]) {
        if (stage.contains("active_run") && inProgress(stage["active_run"])
            && stage["active_run"].value("id", 0LL) == runId) {
            return RunningStage{&stage, &stage["active_run"]};
        }
    }
    return std::nullopt;
}

void settleProductionClocks(Json& production, long long now)
{
    forEachRunInProgress(production, [now](Json& run) { settleRun(run, now); });
}

void pauseProductionRunForFault(DevState& state, const std::string& machineCode)
{
    const std::string at = localNowText();
    forEachRunOnMachine(state, machineCode, [&at](Json& run) {
        if (run.value("timing_paused", false)) {
            return;
        }
        pauseRunForFault(run, at);
        run["expected_end_paused"] = true;
    });
}

void markProductionRunAwaitingResume(DevState& state, const std::string& machineCode)
{
    const std::string at = localNowText();
    forEachRunOnMachine(state, machineCode, [&at](Json& run) {
        // A run under an abnormal pause is passed over and waits for its own resume.
        if (run.value("timing_state", "") != "fault_paused") {
            return;
        }
        markRunAwaitingResume(run, at);
    });
}

} // namespace devserver
