/*
 * Finds the option behind a stored NG record and names the record's reason in the caller's
 * language, for one record or a whole list. Inactive options are searched too, so old records keep
 * a translated name after their reason is retired.
 */
#include "ng_reason_names.h"

namespace devserver {

namespace {

const Json* reasonOption(const DevState& state, const Json& ngType, const Json& record)
{
    const Json& id = record.contains("option_id") ? record["option_id"] : Json();
    const std::string chinese = record.value("option_name", "");
    const Json* byName = nullptr;
    for (const Json& option : state.ngOptions) {
        if (option["type"] != ngType) {
            continue;
        }
        if (!id.is_null() && option["id"] == id) {
            return &option;
        }
        // Remembers the first option of that name but goes on, since a later match by id must win.
        if (!byName && option.value("name_zh", "") == chinese) {
            byName = &option;
        }
    }
    return byName;
}

} // namespace

std::string ngReasonNameIn(const DevState& state, const Json& ngType, const Json& record, const std::string& language)
{
    const std::string stored = record.value("option_name", "");
    const Json* option = reasonOption(state, ngType, record);
    if (!option) {
        return stored;
    }
    const char* key = language == "id" ? "name_id" : language == "vi" ? "name_vi" : "name_zh";
    const std::string name = option->value(key, "");
    return name.empty() ? stored : name;
}

// Overwrites `option_name` in place, so pass a reply's copy: the stored Chinese name is what the
// lookup by name and the fallback rely on.
void nameNgReasonsIn(const DevState& state, Json& records, const char* ngType, const std::string& language)
{
    if (!records.is_array()) {
        return;
    }
    for (Json& record : records) {
        if (record.is_object()) {
            record["option_name"] = ngReasonNameIn(state, ngType, record, language);
        }
    }
}

} // namespace devserver
