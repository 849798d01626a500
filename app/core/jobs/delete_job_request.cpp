/*
 * Deletes a work order on the server: the id is read from a list entry, posted, and the reply
 * either accepted without a result or turned into an exception.
 */
#include "core/jobs/delete_job_request.h"

#include "core/jobs/job_request_error.h"
#include "core/net/api_client.h"

namespace {

// Throws as deleteJob says unless the reply is a success.
void acceptDeletionReply(const HttpReply& reply)
{
    // The shape is checked before success: a reply without a JSON object ends as HttpException
    // whatever its status, and JobRequestError is left for refusals the server put into words.
    const std::optional<Json> object = replyJsonObject(reply);
    if (!object) {
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("deletion reply is not a JSON object"));
    }
    if (!isApiSuccess(reply, *object, ApiSuccess::SuccessTrue)) {
        throw JobRequestError(
            readApiError(*object, QStringLiteral("delete_failed"), ApiErrorKeyRule{.plainMessage = true}));
    }
}

} // namespace

long long deletableJobId(const Json& entry)
{
    return jsonIntOpt(jsonMember(entry, "id")).value_or(0);
}

QCoro::Task<void> deleteJob(long long jobId, QString cookie)
{
    const ApiClient deletion(QStringLiteral("/api/delete_job_api.php"), ApiHabits{}, std::move(cookie));
    Json body = Json::object();
    body["job_id"] = jobId;
    const HttpReply reply = co_await deletion.postJson(std::move(body), TimeLimit::none());
    acceptDeletionReply(reply);
}
