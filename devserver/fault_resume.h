#pragma once

#include "dev_server.h"

namespace devserver {

// "resume_from_fault" of a run that a machine fault paused: the fault must be cleared and the run
// must be on the machine named. A `request_id` already applied to the run succeeds without
// applying it again. Each returns the refusal's key, or nullptr when the run goes on. Lock the
// state first.
const char* resumeSetupFromFault(const DevState& state, Json& setup, const Json& body);
const char* resumeProductionFromFault(const DevState& state, Json& production, const Json& body);

} // namespace devserver
