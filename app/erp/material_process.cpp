/*
 * Recognises a material process by its flag or, failing that, by its code.
 */
#include "erp/material_process.h"

bool isMaterialProcess(const Json& process)
{
    const Json& flag = jsonMember(process, "is_material");
    if ((flag.is_boolean() && flag.get<bool>()) || (flag.is_number_integer() && flag.get<long long>() == 1)
        || (flag.is_string() && flag.get_ref<const std::string&>() == "1")) {
        return true;
    }
    // A false or 0 flag does not settle it; the code can still match.
    const QString code = jsonText(process, "process_code").trimmed();
    return code == QStringLiteral(u"材料") || code == QStringLiteral(u"素材");
}
