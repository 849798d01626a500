/*
 * Asks the server for the work orders matching a query and sorts the reply into a list, a refusal
 * or a malformed body. The shape is tested before success, so an error page that is no JSON object
 * ends as HttpException whatever its status.
 */
#include "core/jobs/job_search_request.h"

#include "core/jobs/job_request_error.h"
#include "core/net/api_client.h"

namespace {

[[noreturn]] void malformed(const char* what)
{
    throw HttpException(HttpException::Kind::BadBody, QString::fromLatin1(what));
}

// The work orders of a search reply; throws as searchJobs says.
std::vector<Json> searchReplyJobs(const HttpReply& reply)
{
    const std::optional<Json> body = replyJsonObject(reply);
    if (!body) {
        malformed("search reply is not a JSON object");
    }
    if (!isApiSuccess(reply, *body, ApiSuccess::StatusOkAndSuccess)) {
        // A message that is, say, a number makes the whole reply malformed instead of a refusal
        // with the fallback text.
        const Json& message = jsonMember(*body, "message");
        if (!message.is_null() && !message.is_string()) {
            malformed("search refusal message is not a text");
        }
        throw JobRequestError(plainMessageOr(*body, QStringLiteral("search_failed")));
    }
    const Json& jobs = jsonMember(*body, "jobs");
    if (!jobs.is_null() && !jobs.is_array()) {
        malformed("search jobs is not a list");
    }
    return jsonObjectList(jobs);
}

} // namespace

// The texts are taken by value because the coroutine can still be suspended when the caller's own
// strings are gone.
QCoro::Task<std::vector<Json>> searchJobs(QString query, QString lang)
{
    const ApiClient search(QStringLiteral("/api/search_api.php"), ApiHabits{.cookie = HeaderHabit::Never});
    // Built apart from the co_await: GCC 12 cannot keep an initializer list across one.
    QueryItems items{{QStringLiteral("q"), query}, {QStringLiteral("lang"), lang}};
    const HttpReply reply = co_await search.getJson(std::move(items), TimeLimit::whole(kJobSearchTimeLimit));
    co_return searchReplyJobs(reply);
}
