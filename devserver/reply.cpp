/*
 * Builds replies and reads request bodies for the route handlers. Replies go out as JSON, apart
 * from stored photos, and refusals come in two shapes, one flagged success and one flagged ok. The
 * body readers turn unusable input into an empty object, an empty text or no value, so callers
 * test for absence instead of catching errors.
 */
#include "local_time.h"
#include "routes.h"

#include <httplib.h>

#include <cstdlib>
#include <ctime>

namespace devserver {

std::string localNowText()
{
    return localTimeAgo(0);
}

void replyJson(httplib::Response& response, const Json& body, int status)
{
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

Json refusal(const char* key)
{
    return Json{{"success", false}, {"message_key", key}};
}

void refuse(httplib::Response& response, const char* key, int status)
{
    replyJson(response, refusal(key), status);
}

void refuseNotOk(httplib::Response& response, const char* key, int status)
{
    replyJson(response, Json{{"ok", false}, {"message_key", key}}, status);
}

// The photos argument picks which of the state's photo maps to search. The lock is held to the end
// because the iterator points into that map. An action other than photo is answered as not found.
void replyStoredPhoto(DevState& state, std::map<long long, DevFaultPhoto> DevState::*photos, const char* notFoundKey,
                      const httplib::Request& request, httplib::Response& response)
{
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (!sessionEmployee(state, request)) {
        replyJson(response, Json{{"ok", false}, {"message_key", "login_required"}}, 401);
        return;
    }
    const std::map<long long, DevFaultPhoto>& stored = state.*photos;
    const auto photo = request.get_param_value("action") == "photo"
        ? stored.find(std::atoll(request.get_param_value("id").c_str()))
        : stored.end();
    if (photo == stored.end()) {
        replyJson(response, Json{{"ok", false}, {"message_key", notFoundKey}}, 404);
        return;
    }
    response.set_content(photo->second.bytes, photo->second.contentType.c_str());
}

Json requestJson(const httplib::Request& request)
{
    // With exceptions off, broken JSON parses to a discarded value, which is not an object either.
    Json body = Json::parse(request.body, nullptr, false);
    return body.is_object() ? body : Json::object();
}

std::optional<long long> bodyInteger(const Json& body, const char* key)
{
    const auto found = body.find(key);
    if (found == body.end()) {
        return std::nullopt;
    }
    if (found->is_number_integer()) {
        return found->get<long long>();
    }
    if (found->is_string()) {
        try {
            // stoll throws on text that does not start with a number and on a value out of range;
            // both become no value.
            return std::stoll(found->get<std::string>());
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string textOf(const Json& body, const char* key)
{
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string trimmed(const std::string& text)
{
    // For "  ab " the first kept index is 2 and the last is 3, so 2 characters are taken.
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace devserver
