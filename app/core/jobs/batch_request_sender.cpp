#include "core/jobs/batch_request_sender.h"

BatchRequestHabits BatchRequestHabits::detail()
{
    return {};
}

BatchRequestHabits BatchRequestHabits::offline(OperationScope screenScope)
{
    return {HeaderHabit::WhenNotEmpty, TimeLimit::whole(kOfflineBatchTimeLimit), ApiSuccess::SuccessTrueAnyStatus,
            screenScope};
}

QCoro::Task<BatchReply> sendBatchRequest(BatchEndpoint endpoint, Json body, QString cookie, BatchRequestHabits habits)
{
    if (habits.screenScope && !body.contains("operation_scope")) {
        body["operation_scope"] = toStd(operationScopeWord(*habits.screenScope));
    }
    const QString path = endpoint == BatchEndpoint::ProcessBatch ? QStringLiteral("/process_batch.php")
                                                                 : QStringLiteral("/api/force_close_job_api.php");
    const ApiClient client(path, ApiHabits{.cookie = habits.cookie, .contentType = HeaderHabit::Always},
                           std::move(cookie));
    HttpReply reply;
    try {
        reply = co_await client.postJson(std::move(body), habits.limit);
    } catch (const HttpException& failure) {
        co_return BatchReply{BatchReply::Outcome::Failed, Json(), failure.detail()};
    }
    std::optional<Json> decoded = replyJson(reply);
    if (!decoded) {
        co_return BatchReply{BatchReply::Outcome::Failed, Json(),
                             QStringLiteral("HTTP %1: the reply is no JSON").arg(reply.status)};
    }
    if (!decoded->is_object()) {
        co_return BatchReply{BatchReply::Outcome::NotAnObject, Json(), {}};
    }
    const bool applied = isApiSuccess(reply, *decoded, habits.success);
    co_return BatchReply{
        applied ? BatchReply::Outcome::Applied : BatchReply::Outcome::Refused, std::move(*decoded), {}};
}
