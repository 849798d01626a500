/*
 * Puts one marker into words; trimming serves the comparison, so other names keep their spaces.
 */
#include "core/jobs/process_name_text.h"

#include "core/l10n/app_text.h"

QString processNameText(const QString& process)
{
    if (process.trimmed() == QLatin1String("FORCE_CLOSED")) {
        return appText("force_closed_status");
    }
    return process;
}
