#include "routes.h"

#include <httplib.h>

namespace devserver {

void replyJson(httplib::Response& response, const Json& body, int status)
{
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

Json requestJson(const httplib::Request& request)
{
    Json body = Json::parse(request.body, nullptr, false);
    return body.is_object() ? body : Json::object();
}

} // namespace devserver
