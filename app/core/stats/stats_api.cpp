/*
 * Fetches one statistics section and maps section kinds to their server action and title key.
 * get() sends the request, turns a time-out into its own key, then judges the HTTP status, the
 * body and the success flag in that order. A reply that passes is handed out as a shared constant
 * object, so view and export can read it without copying. The section table serves both lookup
 * functions, which keeps action and title in step.
 */
#include "core/stats/stats_api.h"

#include "core/net/api_debug.h"
#include "core/net/transport_failure_keys.h"

namespace {

const QString kServerError = TransportFailureKey::statsServerError;

struct SectionNames {
    const char* kind;
    const char* action;
    const char* titleKey;
};

// The first row is also the fallback of sectionOf(), so "summary" must stay on top.
constexpr SectionNames kSections[] = {
    {"summary", "summary", "stats_overview"},         {"drawing", "drawing_history", "stats_by_drawing"},
    {"machine", "machines", "stats_by_machine"},      {"setup", "technician_setup", "stats_setup"},
    {"efficiency", "efficiency", "stats_efficiency"}, {"ng", "ng", "stats_ng"},
    {"operator", "people", "stats_operator"},
};

const SectionNames& sectionOf(const QString& kind)
{
    for (const SectionNames& section : kSections) {
        if (kind == QLatin1String(section.kind)) {
            return section;
        }
    }
    // An unknown or empty kind gets the summary's action and title instead of an error.
    return kSections[0];
}

} // namespace

StatsApiException::StatsApiException(QString messageKey)
    : ApiError(std::move(messageKey), "statistics request failed")
{
}

StatsApi::StatsApi(QString cookie, QString lang, std::chrono::milliseconds timeLimit)
    : ApiClient(QStringLiteral("/api/stats_api.php"),
                ApiHabits{.cookie = HeaderHabit::Always, .contentType = HeaderHabit::Never}, std::move(cookie),
                std::move(lang))
    , _timeLimit(timeLimit)
{
}

QCoro::Task<StatsReply> StatsApi::get(QString action, QueryItems query) const
{
    QueryItems items{{QStringLiteral("action"), action}, {QStringLiteral("lang"), language()}};
    items.append(query);
    HttpReply reply;
    try {
        reply = co_await getJson(std::move(items), TimeLimit::whole(_timeLimit));
    } catch (const HttpException& error) {
        // Only the time-out gets a statistics key; other transport failures are rethrown unchanged
        // for the caller to handle.
        if (error.kind() == HttpException::Kind::Timeout) {
            throw StatsApiException(TransportFailureKey::statsTimeout);
        }
        throw;
    }
    logApiTiming(QStringLiteral("stats_api ") + action, reply.status);
    // Judged before the body, so a 401 asks for a login even when its body is empty or not JSON.
    switch (reply.status) {
    case 401:
        throw StatsApiException(QStringLiteral("login_required"));
    case 403:
        throw StatsApiException(QStringLiteral("stats_no_permission"));
    case 404:
        throw StatsApiException(QStringLiteral("stats_lib_missing"));
    default:
        break;
    }
    if (reply.body.trimmed().isEmpty()) {
        throw StatsApiException(kServerError);
    }
    std::optional<Json> body = replyJson(reply);
    if (!body || !body->is_object()) {
        throw StatsApiException(kServerError);
    }
    // Status and flag must both agree: a 200 without `success` fails, and so does a 500 that
    // claims it. The server's own key is preferred, with the general server error when it sends
    // none.
    if (reply.status != 200 || !jsonFlag(*body, "success", FlagRule::TrueOnly)) {
        throw StatsApiException(jsonTextOpt(*body, "message_key").value_or(kServerError));
    }
    co_return std::make_shared<const Json>(std::move(*body));
}

QString statsActionFor(const QString& kind)
{
    return QLatin1String(sectionOf(kind).action);
}

QString statsTitleKeyFor(const QString& kind)
{
    return QLatin1String(sectionOf(kind).titleKey);
}
