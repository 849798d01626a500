#include "ui/jobs/send_new_job_order.h"

#include "core/jobs/job_detail_endpoint.h"
#include "core/jobs/job_request_error.h"
#include "core/l10n/app_text.h"
#include "ui/module_home/failed_write.h"
#include "ui/module_home/lost_write_found.h"

#include <QPointer>

QCoro::Task<std::optional<bool>> sendNewJobOrder(QWidget* page, NewJobOrder order, Session session,
                                                 std::function<void(SnackBar::Words)> showMessage)
{
    QPointer<QWidget> self(page);
    const QString controlNo = order.controlNo;
    std::optional<FailedWrite> failure;
    try {
        QCoro::Task<CreateJobReply> sending = createJob(std::move(order), session.cookie);
        const CreateJobReply reply = co_await std::move(sending);
        if (!self) {
            co_return std::nullopt;
        }
        showMessage([message = reply.message] { return message; });
        co_return reply.created;
    } catch (const std::exception& error) {
        // No connection, the 8 s limit, or a reply that is no JSON object: it may have been created.
        failure = failedWrite<JobRequestError>(error, "system_connection_failed");
    }
    if (!self) {
        co_return std::nullopt;
    }
    showMessage(failure->words);
    if (!failure->outcomeUnknown) {
        co_return false;
    }
    QCoro::Task<bool> lookingUp = jobOrderExists(controlNo, session.language);
    const bool created = co_await std::move(lookingUp);
    if (!self) {
        co_return std::nullopt;
    }
    // Found, it was created: said so over the connection failure. Not found, or the look-up
    // failed, the failure stays and the form is kept as typed.
    if (created) {
        showMessage([] {
            return lostWriteFoundText(LostWriteFound::applied, appText("job_create_success")).value_or(QString());
        });
    }
    co_return created;
}
