#pragma once

#include "dev_server.h"

#include <string>

namespace httplib {
struct Request;
}

namespace devserver {

// The NG reasons and NG records of the production endpoint. The records live in the order's
// `production.ng_records`, in the shape the lookup reply sends. Lock the state first.

// GET "ng_options": the active reasons of the production type, named in the request's language.
Json productionNgOptions(DevState& state, const DevEmployee& employee, const httplib::Request& request);

// A write changes the order's `production` and answers nullptr, or answers its refusal's key.
using ProductionNgWrite = const char* (*)(DevState& state, const DevEmployee& employee, Json& production,
                                          const Json& body);
// The write of "add_ng", "update_ng" or "void_ng"; nullptr for any other action.
ProductionNgWrite productionNgWrite(const std::string& action);
// The order whose production holds the NG record of the body's `ng_id`; "" when none does.
// A correction names only the record.
std::string productionNgOrder(const DevState& state, const Json& body);

} // namespace devserver
