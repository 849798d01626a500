#pragma once

#include "dev_server.h"
#include "stretches.h"

namespace devserver {

// The one working time of a run of either side, setup, sample or production, or of a flagged
// record that holds a machine (`DevState::flaggedRuns`), that every reply shows: from its start
// to its end (now while it runs, the start of its open pause while it stands), less each pause
// that ended, abnormal, fault or the time its order stood closed by force, by the length that
// counts (`effective_pause_seconds`) from when it began; nothing after now. Epoch seconds.
Stretches runWorkingStretches(const Json& run, long long now);

// Its length in seconds; -1 when the run names no start.
long long runWorkingSeconds(const Json& run, long long now);

// Whether a run is over: completed, or ended by a close of its order by force (its `end_at`).
bool runEnded(const Json& run);

// Whether a pause of a run, abnormal or fault, has not ended: `is_open` true or `status` "paused".
bool pauseIsOpen(const Json& pause);

} // namespace devserver
