#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The runs of an order closed by force (`DevState::machineWork`). Lock the state first.

// The close ends the order's setup, sample and production runs under way as of `at`: each keeps
// the working time it had then, its open pause ends with it, and it reads as ended
// ("force_closed"), its pause as ended by the close at its time, so that no screen shows it
// working and nothing counts on. Returns what the
// undo needs, an entry a run.
Json endOrderRuns(DevState& state, const std::string& controlNo, const std::string& at);

// The undo at `at`: each run the close ended runs again as it was then, and the time the order
// stood closed counts as a pause of it, not as work, listed in its `closed_pauses`.
void resumeOrderRuns(DevState& state, const std::string& controlNo, const Json& ended, const std::string& at);

// Everything under way that names the order, as of `at`, in every store of the state that can
// hold it: its runs (above) and the flagged records that hold a machine for it. The
// order's own batches and steps are ended with its job (job_action_routes). Returns what the undo
// needs, by store.
Json endOrderWork(DevState& state, const std::string& controlNo, const std::string& at);
// The undo at `at`: each store puts back what the close ended in it, the time the order stood
// closed a pause listed on each run and flagged record it ended (`closed_pauses`).
void resumeOrderWork(DevState& state, const std::string& controlNo, const Json& ended, const std::string& at);

// Why the work a close ended cannot be under way again now: a refusal that names the machine one
// of its runs or records held (it was free from the close on) and the order whose work holds it
// now, the machine in the language; null when nothing holds them.
Json resumeRefusal(const DevState& state, const Json& ended, const std::string& language);

// The one test every write on an order's setup, sample or production goes through: an order
// closed by force takes none. The refusal's key, or nullptr.
const char* closedOrderRefusal(const DevState& state, const std::string& controlNo);

} // namespace devserver
