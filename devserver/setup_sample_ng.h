#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The sample run and the setup NG of the lathe and mill model (`DevState::machineWork`). Each
// write changes the order's `setup` and answers nullptr, or answers its refusal's key and
// changes nothing. Lock the state first.

const char* startSample(DevState& state, const DevEmployee& employee, Json& setup, const Json& body);
const char* completeSample(DevState& state, Json& setup);
const char* addSetupNg(DevState& state, const DevEmployee& employee, Json& setup, const Json& body);
const char* voidSetupNg(const DevEmployee& employee, Json& setup, const Json& body);

// Who may void a setup NG record: admin and office, as on the NG screens.
bool mayVoidSetupNg(const DevEmployee& employee);

} // namespace devserver
