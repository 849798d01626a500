#include "machine_names.h"

#include "field_work_occupancy.h"

namespace devserver {

std::string machineNameIn(const DevState& state, const std::string& code, const std::string& language)
{
    const std::string key = "machine_" + code;
    for (const std::string& lang : {language, std::string("zh-TW")}) {
        const Json& name = memberOrNull(memberOrNull(state.texts, lang.c_str()), key.c_str());
        if (name.is_string() && !name.get<std::string>().empty()) {
            return name.get<std::string>();
        }
    }
    for (const Json& machine : state.adminMachines) {
        if (machine.value("machine_code", "") == code && !machine.value("name", "").empty()) {
            return machine.value("name", "");
        }
    }
    return code;
}

} // namespace devserver
