#include "ng_reason_names.h"

namespace devserver {

std::string ngReasonNameIn(const DevState& state, const Json& ngType, const std::string& chinese,
                           const std::string& language)
{
    if (language != "id" && language != "vi") {
        return chinese;
    }
    for (const Json& option : state.ngOptions) {
        if (option["type"] == ngType && option.value("name_zh", "") == chinese) {
            const std::string name = option.value("name_" + language, "");
            return name.empty() ? chinese : name;
        }
    }
    return chinese;
}

void nameNgReasonsIn(const DevState& state, Json& records, const char* ngType, const std::string& language)
{
    if (!records.is_array()) {
        return;
    }
    for (Json& record : records) {
        if (record.is_object()) {
            record["option_name"] = ngReasonNameIn(state, ngType, record.value("option_name", ""), language);
        }
    }
}

} // namespace devserver
