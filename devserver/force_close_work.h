#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The runs of an order closed by force (`DevState::machineWork`). Lock the state first.

// The close ends the order's setup, sample and production runs under way as of `at`: each keeps
// the working time it had then, its open pause ends with it, and it reads as ended
// ("force_closed"), so that no screen shows it working and nothing counts on. Returns what the
// undo needs, an entry a run.
Json endOrderRuns(DevState& state, const std::string& controlNo, const std::string& at);

// The undo at `at`: each run the close ended runs again as it was then, and the time the order
// stood closed counts as a pause of it, not as work.
void resumeOrderRuns(DevState& state, const std::string& controlNo, const Json& ended, const std::string& at);

// Why the runs a close ended cannot run again now: "machine_occupied" while another run holds a
// machine one of them ran on (it was free from the close on); nullptr when they can.
const char* resumeRefusal(const DevState& state, const Json& ended);

// The one test every write on an order's setup, sample or production goes through: an order
// closed by force takes none. The refusal's key, or nullptr.
const char* closedOrderRefusal(const DevState& state, const std::string& controlNo);

} // namespace devserver
