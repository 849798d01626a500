#pragma once

#include "dev_server.h"
#include "routes.h"

#include <optional>
#include <string>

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

// The abnormal pauses that stood on `now`'s day up to `now`: how many, and their effective time
// that day (of one begun before midnight, its share since midnight).
struct AbnormalToday {
    long long count = 0;
    long long seconds = 0;
};
AbnormalToday abnormalPausesToday(DevState& state, const std::string& now = localNowText());

// The newest `limit` abnormal pauses of the runs on that machine, in the history's record shape in
// the language.
Json recentAbnormalsOnMachine(DevState& state, const std::string& machineCode, std::size_t limit,
                              const std::string& language);

} // namespace devserver
