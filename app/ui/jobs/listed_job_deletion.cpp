/*
 * Runs one deletion as a coroutine that the screen may not outlive. Both waits, for the
 * confirmation and for the request, are followed by a test of a guarded pointer before the screen
 * is used again.
 */
#include "ui/jobs/listed_job_deletion.h"

#include "core/jobs/delete_job_request.h"
#include "core/jobs/job_request_error.h"
#include "core/l10n/app_text.h"
#include "ui/module_home/failed_write.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<bool> deleteListedJob(QWidget* screen, Json entry, QString cookie)
{
    QPointer<QWidget> shown(screen);
    const long long id = deletableJobId(entry);
    if (id <= 0) {
        SnackBar::show(screen, [] { return appText("delete_failed"); });
        co_return false;
    }
    const bool confirmed =
        co_await showConfirmDialog(screen, appText("delete_job"), appText("confirm_delete_job"),
                                   appText("dialog_cancel"), appText("delete_job"), ConfirmStyle::destructive);
    if (!confirmed || !shown) {
        co_return false;
    }
    std::optional<FailedWrite> failure;
    try {
        co_await deleteJob(id, std::move(cookie));
    } catch (const std::exception& error) {
        // A refusal changed nothing; no connection, the time limit or a reply that is no JSON
        // object may hide a done deletion.
        failure = failedWrite<JobRequestError>(error, "system_connection_failed");
    }
    if (!shown) {
        co_return false;
    }
    // The failure is captured by value, so the words do not depend on this coroutine, which ends
    // right after.
    SnackBar::show(shown, [failure] { return failure ? failure->text() : appText("delete_success"); });
    // No failure gives true, a failure with an unknown outcome gives true as well, and a plain
    // refusal gives false.
    co_return !failure || failure->outcomeUnknown;
}
