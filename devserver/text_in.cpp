/*
 * Tries the asked language and then zh-TW, taking the first non-empty string; an empty text counts
 * as missing, so the key itself is the last resort.
 */
#include "text_in.h"

#include "field_work_occupancy.h"

namespace devserver {

std::string textIn(const DevState& state, const std::string& language, const std::string& key)
{
    for (const std::string& lang : {language, std::string("zh-TW")}) {
        const Json& text = memberOrNull(memberOrNull(state.texts, lang.c_str()), key.c_str());
        if (text.is_string() && !text.get<std::string>().empty()) {
            return text.get<std::string>();
        }
    }
    return key;
}

} // namespace devserver
