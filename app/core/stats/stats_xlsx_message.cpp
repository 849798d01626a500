/*
 * Turns the outcome of saving a workbook into the message for the user, with the path on a second
 * line when a saved result carries one.
 */
#include "core/stats/stats_xlsx_message.h"

#include "core/l10n/app_text.h"

QString statsXlsxMessage(const WorkbookSaveResult& result)
{
    if (result.status == QLatin1String("downloaded")) {
        return appText("stats_xlsx_downloaded");
    }
    if (result.status == QLatin1String("copied")) {
        return appText("stats_xlsx_copied");
    }
    // Any other status gives an empty string.
    if (result.status != QLatin1String("saved")) {
        return {};
    }
    const QString path = result.path.value_or(QString()).trimmed();
    if (path.isEmpty()) {
        return appText("stats_xlsx_saved");
    }
    return appText("stats_xlsx_saved") + QLatin1Char('\n') + appText("stats_csv_path") + QChar(0xFF1A) + path;
}
