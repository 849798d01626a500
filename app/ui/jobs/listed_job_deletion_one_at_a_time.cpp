/*
 * Wraps deleteListedJob in a flag owned by the screen, which refuses a second start and is
 * rendered both when set and when cleared.
 */
#include "ui/jobs/listed_job_deletion_one_at_a_time.h"

#include "core/base/busy_scope.h"
#include "ui/jobs/listed_job_deletion.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<std::optional<bool>> deleteListedJobOneAtATime(QWidget* screen, bool& deleting,
                                                           std::function<void()> render, Json entry, QString cookie)
{
    if (deleting) {
        co_return std::nullopt;
    }
    BusyScope busy(screen, deleting);
    render();
    QPointer<QWidget> shown(screen);
    const bool deleted = co_await deleteListedJob(screen, std::move(entry), std::move(cookie));
    if (!shown) {
        co_return std::nullopt;
    }
    // Released before rendering, or the delete buttons would be drawn from a flag still set.
    busy.release();
    render();
    co_return deleted;
}
