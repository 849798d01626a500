/*
 * Takes the workbook from a save dialog to a write on a worker, with the clipboard as the way out
 * when either fails.
 */
#include "ui/platform/workbook_save.h"

#include "core/base/worker.h"
#include "core/platform/clipboard.h"
#include "ui/platform/file_dialogs.h"

#include <optional>

QCoro::Task<WorkbookSaveResult> saveWorkbook(QString suggestedName, QByteArray bytes)
{
    try {
        const std::optional<QString> chosen =
            co_await FileDialogs::instance().saveFile(suggestedName, {}, {}, saveDialogFolder());
        if (!chosen) {
            co_return WorkbookSaveResult::cancelled();
        }
        const QString path = workbookPath(*chosen);
        // A false result is not an exception, but it leaves the try block and reaches the same
        // clipboard step below.
        if (co_await onWorker(&writeWorkbookFile, path, bytes)) {
            co_return WorkbookSaveResult::saved(path);
        }
    } catch (const std::exception&) {
        // The dialog failed: the name goes to the clipboard as after a failed write.
    }
    Clipboard::instance().setText(suggestedName);
    co_return WorkbookSaveResult::copied();
}
