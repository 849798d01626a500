/*
 * Finds the name to show for a machine and writes it into run data. The lookup tries the texts and
 * the machine list and ends at the code; a record's stored name is used after it, a run's own
 * label before it. The naming functions apply this to one object or a whole nested tree.
 */
#include "machine_names.h"

#include "field_work_occupancy.h"

namespace devserver {

std::string machineNameIn(const DevState& state, const std::string& code, const std::string& language)
{
    const Json* listed = nullptr;
    for (const Json& machine : state.adminMachines) {
        if (machine.value("machine_code", "") == code) {
            // The search goes on after a match, so with a repeated code the last listing wins.
            listed = &machine;
        }
    }
    const auto textOf = [&state, &code](const std::string& lang) {
        const Json& name = memberOrNull(memberOrNull(state.texts, lang.c_str()), ("machine_" + code).c_str());
        return name.is_string() ? name.get<std::string>() : std::string();
    };
    const auto listedAs = [listed](const std::string& field) {
        return listed ? listed->value(field, std::string()) : std::string();
    };
    // The order ranks the sources: for "en" the English text, name_en, the zh-TW text, name_zh,
    // then name.
    for (const std::string& name :
         {textOf(language), listedAs("name_" + language), textOf("zh-TW"), listedAs("name_zh"), listedAs("name")}) {
        if (!name.empty()) {
            return name;
        }
    }
    return code;
}

std::string recordMachineNameIn(const DevState& state, const std::string& code, const std::string& recorded,
                                const std::string& language)
{
    const std::string name = machineNameIn(state, code, language);
    // Getting the code back is taken as no name found, so a recorded name then steps in.
    return name != code || recorded.empty() ? name : recorded;
}

std::string runMachineNameIn(const DevState& state, const Json& run, const std::string& language)
{
    const std::string label = run.value("machine_label", "");
    return label.empty() ? machineNameIn(state, run.value("machine_no", ""), language) : label;
}

void nameRunMachineIn(const DevState& state, Json& run, const std::string& language)
{
    if (run.is_object() && !run.value("machine_no", "").empty()) {
        // A label already there is kept, so naming the same run later in another language changes
        // nothing.
        run["machine_label"] = runMachineNameIn(state, run, language);
    }
}

void nameWorkMachinesIn(const DevState& state, Json& work, const std::string& language)
{
    if (!work.is_structured()) {
        return;
    }
    nameRunMachineIn(state, work, language);
    // The label is in place before the loop, so the object does not grow while its members are
    // walked.
    for (Json& member : work) {
        nameWorkMachinesIn(state, member, language);
    }
}

} // namespace devserver
