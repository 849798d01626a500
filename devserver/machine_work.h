#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// Puts the order's setup and production state into a job-detail reply: the `setup` and
// `production` maps, and on its lathe or mill process `has_field_records` and the server's own
// setup summary (`current_setup_status`, `_stage`, `_total`, `_machine`); machines are named in
// the language. Lock the state first.
void addMachineWork(Json& reply, const DevState& state, const std::string& controlNo, const std::string& language);

} // namespace devserver
