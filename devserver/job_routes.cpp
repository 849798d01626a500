#include "machine_work.h"
#include "routes.h"
#include "work_order_figures.h"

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
        settleWorkOrder(found.value());
        Json reply{{"success", true}};
        for (const auto& [key, value] : found.value().items()) {
            reply[key] = value;
        }
        const DevEmployee* reader = sessionEmployee(state, request);
        std::string language = request.get_param_value("lang");
        if (language.empty()) {
            language = reader ? reader->language : "zh-TW";
        }
        addMachineWork(reply, state, controlNo, language);
        replyJson(response, reply);
    });
}

} // namespace devserver
