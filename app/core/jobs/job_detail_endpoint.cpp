/*
 * Fetches the detail of a work order and turns the reply into filled data or an error key.
 * jobOrderExists runs the same two steps on data it then drops.
 */
#include "core/jobs/job_detail_endpoint.h"

#include "core/jobs/job_detail_data.h"
#include "core/net/api_client.h"

#include <stdexcept>

QCoro::Task<HttpReply> fetchJobDetail(QString controlNo, QString lang)
{
    const ApiClient detail(QStringLiteral("/api/job_detail_api.php"), ApiHabits{.cookie = HeaderHabit::Never});
    return detail.getJson({{QStringLiteral("control_no"), controlNo}, {QStringLiteral("lang"), lang}},
                          TimeLimit::whole(kJobDetailTimeLimit));
}

QCoro::Task<bool> jobOrderExists(QString controlNo, QString lang)
{
    try {
        const HttpReply reply = co_await fetchJobDetail(std::move(controlNo), std::move(lang));
        JobDetailData data;
        // No error key means the reply was taken, hence the negation.
        co_return !takeJobDetailReply(reply, data);
    } catch (const std::exception&) {
        co_return false;
    }
}

std::optional<QString> takeJobDetailReply(const HttpReply& reply, JobDetailData& data)
{
    // The status goes first: a 404 yields "HTTP 404" even if its body carries a `message_key`.
    if (reply.status != 200) {
        return QStringLiteral("HTTP ") + QString::number(reply.status);
    }
    std::optional<Json> body = replyJsonObject(reply);
    if (!body) {
        throw std::invalid_argument("job detail: the reply is not a JSON object");
    }
    if (!isApiSuccess(reply, *body, ApiSuccess::SuccessTrue)) {
        return readApiError(*body, QStringLiteral("job_not_found"), ApiErrorKeyRule{.emptyKeyCounts = true}).text;
    }
    // Reached by successful replies alone, so a refusal leaves the caller's data as it was.
    data.applyReply(std::move(*body));
    return std::nullopt;
}
