/*
 * Reads one offered machine; the braces follow the struct's member order: code, name, kind.
 */
#include "core/setup/setup_machine_option.h"

SetupMachineOption SetupMachineOption::fromJson(const Json& json)
{
    return {jsonText(json, "code"), jsonText(json, "name"), jsonText(json, "kind")};
}
