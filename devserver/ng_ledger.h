#pragma once

#include "dev_server.h"

#include <string>
#include <vector>

namespace devserver {

// The NG records of the factory live where they were registered: in the `ng_records` of an
// order's setup or production (`DevState::machineWork`). The NG module and the statistics read
// them from there, so that a registration, a correction or a void shows on every screen. Lock
// the state first.

struct NgPlace {
    std::string controlNo;
    std::string type; // "setup" or "production"
    Json* record = nullptr;
};

// Every NG record of every order.
std::vector<NgPlace> allNgRecords(DevState& state);

// The record of that type and id; none when no order holds it.
NgPlace findNgRecord(DevState& state, const std::string& type, long long id);

// The record as the NG module sends it: with its order's drawing, quantity and process, the run
// it was registered on, and who ran that run.
Json ngModuleRecord(const DevState& state, const NgPlace& place);

} // namespace devserver
