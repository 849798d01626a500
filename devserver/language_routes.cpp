/*
 * Answers text lookups over HTTP, by a JSON POST or by GET query parameters. Both handlers first
 * ask whether text requests are set to fail, then collect the wanted keys and reply with one
 * object of translations. The two helpers each take the state's mutex for themselves, so a handler
 * must not hold it when calling them.
 */
#include "routes.h"

#include <httplib.h>

#include <sstream>

namespace devserver {

namespace {

Json translationsFor(DevState& state, const std::string& language, const std::vector<std::string>& keys)
{
    std::lock_guard lock(state.mutex);
    // An unknown language falls back as a whole; a key missing from a known language is left out
    // of the reply, not looked up in zh-TW.
    const std::string lang = state.texts.contains(language) ? language : "zh-TW";
    Json out = Json::object();
    for (const std::string& key : keys) {
        const Json& table = state.texts[lang];
        if (table.contains(key)) {
            out[key] = table[key];
        }
    }
    return out;
}

// Sets status 500 itself, so on true the caller only has to return.
bool textsFail(DevState& state, httplib::Response& response)
{
    std::lock_guard lock(state.mutex);
    if (state.textsFail) {
        response.status = 500;
    }
    return state.textsFail;
}

} // namespace

void registerLanguageRoutes(httplib::Server& server, DevState& state)
{
    server.Post("/api/language_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        if (textsFail(state, response)) {
            return;
        }
        const Json body = requestJson(request);
        std::vector<std::string> keys;
        if (body.contains("keys") && body["keys"].is_array()) {
            // Entries that are not strings are skipped.
            for (const Json& key : body["keys"]) {
                if (key.is_string()) {
                    keys.push_back(key.get<std::string>());
                }
            }
        }
        const std::string language = body.value("language", std::string("zh-TW"));
        replyJson(response, Json{{"status", "ok"}, {"translations", translationsFor(state, language, keys)}});
    });
    server.Get("/api/language_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        if (textsFail(state, response)) {
            return;
        }
        std::vector<std::string> keys;
        std::stringstream list(request.get_param_value("keys"));
        // Splits at commas: "a,b" gives two keys, and an absent or empty list gives none.
        for (std::string key; std::getline(list, key, ',');) {
            keys.push_back(key);
        }
        replyJson(
            response,
            Json{{"status", "ok"}, {"translations", translationsFor(state, request.get_param_value("lang"), keys)}});
    });
}

} // namespace devserver
