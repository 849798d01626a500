/*
 * Registers one GET route that answers a fixed ok status without touching the state.
 */
#include "routes.h"

#include <httplib.h>

namespace devserver {

void registerHealthRoutes(httplib::Server& server, DevState&)
{
    server.Get("/api/health.php", [](const httplib::Request&, httplib::Response& response) {
        replyJson(response, Json{{"status", "ok"}});
    });
}

} // namespace devserver
