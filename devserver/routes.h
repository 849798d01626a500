#pragma once

#include "dev_server.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace devserver {

// Each module of the stand-in registers its endpoints through one of these.
void registerHealthRoutes(httplib::Server& server, DevState& state);
void registerLanguageRoutes(httplib::Server& server, DevState& state);

// A JSON reply.
void replyJson(httplib::Response& response, const Json& body, int status = 200);
// The JSON body of a POST, or an empty object when it is none.
Json requestJson(const httplib::Request& request);

} // namespace devserver
