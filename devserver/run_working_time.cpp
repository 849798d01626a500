/*
 * Computes how long a run was really worked on by treating time as intervals of epoch seconds. The
 * span from start to end comes first, the pauses are gathered as a second set, and the difference
 * is what remains. The length in seconds is read from that same difference, so both figures follow
 * one rule.
 */
#include "run_working_time.h"

#include "local_time.h"

#include <algorithm>

namespace devserver {

namespace {

// A negative result stands for "no such time", which the callers test with "< 0"; a run that is no
// object gives it too.
long long workingSecondsOf(const Json& run, const char* key)
{
    return run.is_object() ? localSecondsOf(run.value(key, Json())) : -1;
}

} // namespace

bool runEnded(const Json& run)
{
    const Json& status = run.value("status", Json());
    return status == "completed" || status == "force_closed";
}

bool pauseIsOpen(const Json& pause)
{
    const Json& flag = pause.value("is_open", Json());
    const Json& status = pause.value("status", Json());
    return flag == true || status == "paused";
}

Stretches runWorkingStretches(const Json& run, long long now)
{
    const long long start = workingSecondsOf(run, run.contains("start_at") ? "start_at" : "started_at");
    if (start < 0) {
        return {};
    }
    long long end = now;
    if (runEnded(run)) {
        // Either end field may be missing, as the later of the two wins. An ended run with neither
        // gets its start as end, so it counts no time instead of growing with now.
        const long long ended = std::max(workingSecondsOf(run, "end_at"), workingSecondsOf(run, "completed_at"));
        end = ended < 0 ? start : std::min(ended, now);
    } else if (run.value("timing_paused", false)) {
        const long long pausedFrom = workingSecondsOf(run, "current_pause_started_at");
        end = pausedFrom < 0 ? end : std::clamp(pausedFrom, start, now);
    }
    Stretches stood;
    for (const char* list : {"fault_pauses", "abnormal_pauses", "closed_pauses"}) {
        for (const Json& pause : run.value(list, Json::array())) {
            const long long from = workingSecondsOf(pause, "paused_at");
            if (from < 0) {
                continue;
            }
            // An open pause takes everything up to the end. With start 1000, now 5000 and an ended
            // pause from 2000 with 600 effective seconds, 4000 less 600 leaves 3400.
            stood.add(from, pauseIsOpen(pause) ? end : from + pause.value("effective_pause_seconds", 0LL));
        }
    }
    return Stretches(start, end).minus(stood);
}

long long runWorkingSeconds(const Json& run, long long now)
{
    // Tested apart from the stretches, since a run without a start and one paused throughout would
    // both give an empty set; -1 keeps the first distinct from 0.
    if (workingSecondsOf(run, run.contains("start_at") ? "start_at" : "started_at") < 0) {
        return -1;
    }
    return runWorkingStretches(run, now).seconds();
}

} // namespace devserver
