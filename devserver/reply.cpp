#include "routes.h"

#include <httplib.h>

#include <ctime>

namespace devserver {

std::string localNowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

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
