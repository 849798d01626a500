/*
 * Sends a work order's changed quantity and process rows, and returns normally only when the
 * server accepted them. updateJobStructure posts what jobStructureBody builds, then tests the
 * reply's shape before its success flag, and takes a refusal's wording from refusalText.
 */
#include "core/jobs/job_structure_request.h"

#include "core/jobs/job_request_error.h"
#include "core/net/api_client.h"

namespace {

// This endpoint's refusal prefers the plain message to the key.
ApiErrorText refusalText(const Json& body)
{
    const ApiErrorText message = plainMessageOr(body, QStringLiteral("job_content_update_failed"));
    // The source tells a message that was found from the fallback key. With an empty `message` the
    // source is Fallback, and readApiError gets its turn at the body.
    if (message.source == ApiErrorText::Source::Message) {
        return message;
    }
    return readApiError(body, QStringLiteral("job_content_update_failed"));
}

} // namespace

Json jobStructureBody(const Json& jobId, long long quantity, const std::vector<JobStructureRow>& rows)
{
    Json processes = Json::array();
    // Rows go out in the given order and unchanged. Nothing is trimmed, dropped or checked here,
    // so the caller must have prepared them.
    for (const JobStructureRow& row : rows) {
        Json process = Json::object();
        process["id"] = row.id;
        process["process_name"] = toStd(row.processName);
        process["default_vendor"] = toStd(row.defaultVendor);
        processes.push_back(std::move(process));
    }
    Json body = Json::object();
    body["job_id"] = jobId;
    body["quantity"] = quantity;
    body["processes"] = std::move(processes);
    return body;
}

// Takes its own copies of the id, rows and cookie, which stay alive across the suspension.
QCoro::Task<void> updateJobStructure(Json jobId, long long quantity, std::vector<JobStructureRow> rows, QString cookie)
{
    const ApiClient update(QStringLiteral("/api/update_job_structure_api.php"),
                           ApiHabits{.contentType = HeaderHabit::Always}, std::move(cookie));
    const HttpReply reply =
        co_await update.postJson(jobStructureBody(jobId, quantity, rows), TimeLimit::whole(kJobStructureTimeLimit));
    const std::optional<Json> object = replyJsonObject(reply);
    if (!object) {
        throw HttpException(HttpException::Kind::BadBody, QStringLiteral("content reply is not a JSON object"));
    }
    if (!isApiSuccess(reply, *object, ApiSuccess::SuccessTrue)) {
        throw JobRequestError(refusalText(*object));
    }
}
