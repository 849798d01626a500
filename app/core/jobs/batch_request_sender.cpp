/*
 * Posts a finished body once and sorts the answer into an Outcome. The general overload fills in
 * the scope, sends and decodes; the NgBatchBody overload spends the gate pass, hands its JSON to
 * the general one and records a lost answer. The habits decide cookie, time limit and what counts
 * as success.
 */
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
    // A scope already in the body wins, so an "admin_recovery" body keeps its word whatever screen
    // sends it.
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
    // From here on the server has answered readably. Under the detail habits an object with status
    // 500 is Refused, not Failed, so its text still reaches the screen.
    if (!decoded->is_object()) {
        co_return BatchReply{BatchReply::Outcome::NotAnObject, Json(), {}};
    }
    const bool applied = isApiSuccess(reply, *decoded, habits.success);
    co_return BatchReply{
        applied ? BatchReply::Outcome::Applied : BatchReply::Outcome::Refused, std::move(*decoded), {}};
}

QCoro::Task<BatchReply> sendBatchRequest(NgBatchBody body, QString cookie, BatchRequestHabits habits)
{
    // Order and record are copied out first because leave() consumes the body. If leave() throws,
    // nothing has been sent and nothing is recorded.
    const NgOrder order = body.order();
    LostNgWrite lost = body.lost();
    Json json = std::move(body).leave();
    QCoro::Task<BatchReply> request =
        sendBatchRequest(BatchEndpoint::ProcessBatch, std::move(json), std::move(cookie), std::move(habits));
    BatchReply reply = co_await std::move(request);
    // As every NG write of the clients (keptIfAnswerLost): the sender enters its lost answer on
    // the order's record, so that the order stays unknown until a read sent after it.
    if (reply.outcomeUnknown()) {
        OrderNgLedger::instance().lost(order, std::move(lost));
    }
    co_return reply;
}
