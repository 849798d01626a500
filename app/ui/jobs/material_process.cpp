/*
 * Trusts the entry's flag first, then compares its trimmed process code exactly with two words.
 */
#include "ui/jobs/material_process.h"

bool isMaterialProcess(const Json& process)
{
    if (jsonFlag(process, "is_material", FlagRule::TrueOneOrTextOne)) {
        return true;
    }
    const QString code = jsonText(process, "process_code").trimmed();
    return code == QStringLiteral(u"材料") || code == QStringLiteral(u"素材");
}
