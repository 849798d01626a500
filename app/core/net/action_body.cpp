/*
 * Builds a JSON request body; an argument named twice, or named "action", overwrites the earlier
 * value.
 */
#include "core/net/action_body.h"

Json actionBody(const char* action, std::initializer_list<std::pair<const char*, Json>> arguments)
{
    Json json = Json::object();
    json["action"] = action;
    for (const auto& [key, value] : arguments) {
        json[key] = value;
    }
    return json;
}
