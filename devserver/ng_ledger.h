#pragma once

#include "dev_server.h"

#include <optional>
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

// The most NG pieces a production record may hold beside the others of its run: the pieces the run
// was started to make; none when the run names none.
std::optional<long long> productionRecordRoom(const Json& production, const Json& record);

// The same for a record of either module: a setup record shares its stage's (or the sample's)
// room with the others not voided, the order's quantity.
std::optional<long long> ngRecordRoom(const DevState& state, const NgPlace& place);

// The record as the NG module sends it: with its order's drawing, quantity and process, the run
// it was registered on, and who ran that run.
Json ngModuleRecord(const DevState& state, const NgPlace& place);

} // namespace devserver
