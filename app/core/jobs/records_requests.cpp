/*
 * Fetches the records overview's counts and the work orders of one category. Both requests send no
 * cookie and pass their reply through acceptedRecordsReply, which throws unless it is a successful
 * JSON object, and then through memberOrAbsent, which checks the one member they need. The
 * category table decides which counts are kept.
 */
#include "core/jobs/records_requests.h"

#include "core/jobs/job_request_error.h"
#include "core/jobs/record_categories.h"
#include "core/net/api_client.h"

namespace {

// The reply's object when it is a success; throws as the requests say otherwise.
Json acceptedRecordsReply(const HttpReply& reply, const char* what)
{
    std::optional<Json> body = replyJsonObject(reply);
    if (!body) {
        throw HttpException(HttpException::Kind::BadBody,
                            QString::fromLatin1(what) + QStringLiteral(" is not a JSON object"));
    }
    if (!isApiSuccess(reply, *body, ApiSuccess::StatusOkAndSuccess)) {
        // Without a message, the refusal gets the same key that awaitJobListReply uses for
        // failures other than refusals.
        throw JobRequestError(plainMessageOr(*body, QStringLiteral("nas_connection_failed")));
    }
    // The object is not a plain local name, so without the move it would be copied.
    return std::move(*body);
}

// The member when it is missing or of the kind; throws otherwise.
const Json& memberOrAbsent(const Json& body, const char* key, Json::value_t kind, const char* what)
{
    const Json& value = jsonMember(body, key);
    // A missing or null member passes, and the callers then read it as no counts or no work
    // orders.
    if (!value.is_null() && value.type() != kind) {
        throw HttpException(HttpException::Kind::BadBody, QString::fromLatin1(what));
    }
    return value;
}

RecordCounts countsOfReply(const HttpReply& reply)
{
    // Kept in a named local because `counts` may refer into it.
    const Json body = acceptedRecordsReply(reply, "records counts reply");
    const Json& counts = memberOrAbsent(body, "counts", Json::value_t::object, "records counts is not a map");
    RecordCounts result;
    // Goes by the table and not by the reply: each category gets an entry, 0 when its count is
    // missing, and keys the table does not know are left out.
    for (const RecordCategory& category : recordCategories()) {
        result.insert(category.key, jsonIntOpt(counts, toStd(category.key).c_str()).value_or(0));
    }
    return result;
}

std::vector<Json> jobsOfReply(const HttpReply& reply)
{
    const Json body = acceptedRecordsReply(reply, "records list reply");
    return jsonObjectList(memberOrAbsent(body, "jobs", Json::value_t::array, "records jobs is not a list"));
}

} // namespace

QCoro::Task<RecordCounts> fetchRecordCounts()
{
    const ApiClient counts(QStringLiteral("/api/records_api.php"), ApiHabits{.cookie = HeaderHabit::Never});
    const HttpReply reply = co_await counts.getJson({}, TimeLimit::whole(kRecordsTimeLimit));
    co_return countsOfReply(reply);
}

// `type` and `process` take the values of a RecordCategory. For the completed list the process is
// empty and is still among the query items.
QCoro::Task<std::vector<Json>> fetchRecordsList(QString type, QString process, QString lang)
{
    const ApiClient list(QStringLiteral("/api/records_list_api.php"), ApiHabits{.cookie = HeaderHabit::Never});
    // Built apart from the co_await: GCC 12 cannot keep an initializer list across one.
    QueryItems items{
        {QStringLiteral("type"), type}, {QStringLiteral("process"), process}, {QStringLiteral("lang"), lang}};
    const HttpReply reply = co_await list.getJson(std::move(items), TimeLimit::whole(kRecordsTimeLimit));
    co_return jobsOfReply(reply);
}
