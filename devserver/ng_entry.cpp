/*
 * Offers the active NG reasons of a type, checks a posted NG record against those same reasons,
 * and numbers new records. Both the offer and the check go through activeOfType, so a reason that
 * is not offered for a type is refused for it as well. The state is only read here; storing the
 * filled entry is left to the caller.
 */
#include "ng_entry.h"

#include "routes.h"

#include <algorithm>
#include <optional>

namespace devserver {

namespace {

std::string optionName(const Json& option, const std::string& language)
{
    const char* key = language == "id" ? "name_id" : language == "vi" ? "name_vi" : "name_zh";
    // A missing translation falls back to the Chinese name; one that is present but empty is sent
    // empty.
    return option.value(key, option.value("name_zh", ""));
}

bool activeOfType(const Json& option, const char* type)
{
    return option["type"] == type && option.value("is_active", false);
}

} // namespace

Json activeNgOptions(const DevState& state, const char* type, const std::string& language)
{
    Json options = Json::array();
    for (const Json& option : state.ngOptions) {
        if (activeOfType(option, type)) {
            options.push_back(Json{{"id", option["id"]},
                                   {"name", optionName(option, language)},
                                   {"is_other", option.value("is_other", false)}});
        }
    }
    return options;
}

const char* readNgEntry(const DevState& state, const char* type, const Json& body, NgEntry& entry)
{
    const std::optional<long long> optionId = bodyInteger(body, "ng_option_id");
    const Json* option = nullptr;
    for (const Json& candidate : state.ngOptions) {
        if (optionId && candidate["id"] == *optionId && activeOfType(candidate, type)) {
            option = &candidate;
        }
    }
    const std::optional<long long> quantity = bodyInteger(body, "quantity");
    const std::string note = body.value("note", "");
    if (!option) {
        return "setup_ng_reason_required";
    }
    // Refusals come in a fixed order, reason, quantity, note, and `entry` stays untouched until
    // all three pass.
    if (!quantity || *quantity < 1) {
        return "setup_ng_qty_invalid";
    }
    // A note of blanks, tabs or line breaks counts as missing, but an accepted note is kept
    // untrimmed.
    if (option->value("is_other", false) && note.find_first_not_of(" \t\r\n") == std::string::npos) {
        return "setup_ng_note_required";
    }
    entry = NgEntry{*optionId, option->value("name_zh", ""), *quantity, note};
    return nullptr;
}

long long nextNgId(const DevState& state, const char* part)
{
    // Starts at 1 when there are no records; ids 3 and 7 give 8, so gaps are not refilled.
    long long next = 1;
    for (const auto& [controlNo, work] : state.machineWork.items()) {
        (void)controlNo;
        for (const Json& record : work.value(part, Json::object()).value("ng_records", Json::array())) {
            next = std::max(next, record.value("id", 0LL) + 1);
        }
    }
    return next;
}

} // namespace devserver
