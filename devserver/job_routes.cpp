#include "available_now.h"
#include "machine_names.h"
#include "machine_work.h"
#include "routes.h"

#include <httplib.h>

namespace devserver {

void registerJobRoutes(httplib::Server& server, DevState& state)
{
    // The work-order detail: the order with its processes and batches, and its setup and
    // production state when it has any.
    server.Get("/api/job_detail_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        const std::string controlNo = request.get_param_value("control_no");
        std::lock_guard lock(state.mutex);
        const auto found = state.jobs.find(controlNo);
        if (controlNo.empty() || found == state.jobs.end()) {
            replyJson(response,
                      Json{{"success", false}, {"message_key", "job_not_found"}, {"message", "job not found"}});
            return;
        }
        addAvailableNow(found.value());
        Json reply{{"success", true}};
        for (const auto& [key, value] : found.value().items()) {
            reply[key] = value;
        }
        addMachineWork(reply, state, controlNo);
        // Its runs name their machines in the reader's language, as on the production screens.
        for (const char* work : {"setup", "production"}) {
            if (reply.contains(work)) {
                nameWorkMachinesIn(state, reply[work], request.get_param_value("lang"));
            }
        }
        replyJson(response, reply);
    });
}

} // namespace devserver
