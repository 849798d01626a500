/*
 * Fills the translated pattern by placeholder name, so a language may put the total before the
 * stage number.
 */
#include "core/setup/setup_stage_of_text.h"

#include "core/l10n/app_text.h"

QString setupStageOfText(long long stageNo, long long total)
{
    return appText("setup_stage_of")
        .replace(QStringLiteral("{current}"), QString::number(stageNo))
        .replace(QStringLiteral("{total}"), QString::number(total));
}
