#pragma once

#include "dev_server.h"

#include <optional>

namespace httplib {
struct Request;
} // namespace httplib

namespace devserver {

// The abnormal-pause actions of the production endpoint, on the pauses that the runs of the
// production model keep in `abnormal_pauses`. Each answers its own actions and none for any
// other. Lock the state first.
std::optional<Json> productionAbnormalRead(DevState& state, const DevEmployee& employee,
                                           const httplib::Request& request);
std::optional<Json> productionAbnormalWrite(DevState& state, const DevEmployee& employee, const Json& body);

} // namespace devserver
