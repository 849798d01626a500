#pragma once

#include "dev_server.h"

#include <map>
#include <string>

namespace devserver {

// A write of the production endpoint on the order's run: the refusal key, or nullptr when it
// was done (the reply is then the order's new state). Called with the state locked.
using ProductionRunAction = const char* (*)(DevState& state, const DevEmployee& employee, const std::string& controlNo,
                                            const Json& body);

// The writes that complete, pause and resume a run, by action.
const std::map<std::string, ProductionRunAction>& productionRunActions();

} // namespace devserver
