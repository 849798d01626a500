/*
 * Fetches a job's detail, turns the reply into an OfflineWorkOrder and answers what can be worked
 * on it. Control runs from fetchOfflineJobDetail to OfflineWorkOrder::fromReply, which checks,
 * sorts and filters the steps once; the lookups then rely on that order. The free functions read a
 * step or batch straight from its JSON and keep nothing between calls, so their answers are as old
 * as the reply.
 */
#include "core/field_work/offline_work_order.h"

#include "core/base/saturating_math.h"
#include "core/base/taipei_time.h"
#include "core/field_work/offline_process_rules.h"
#include "core/net/api_client.h"
#include "core/net/json_object_refs.h"

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

QCoro::Task<HttpReply> fetchOfflineJobDetail(QString controlNo, QString lang, QString cookie)
{
    const ApiClient detail(QStringLiteral("/api/job_detail_api.php"),
                           ApiHabits{.cookie = HeaderHabit::WhenNotEmpty, .contentType = HeaderHabit::Always},
                           std::move(cookie));
    return detail.getJson({{QStringLiteral("control_no"), controlNo}, {QStringLiteral("lang"), lang}},
                          TimeLimit::whole(kOfflineJobDetailTimeLimit));
}

OfflineWorkOrder OfflineWorkOrder::fromReply(const HttpReply& reply)
{
    // The body is decoded before the status is looked at.
    const std::optional<Json> body = replyJson(reply);
    // The order of the tests matters: the body is dereferenced only once it is known to exist, and
    // isApiSuccess sees only an object.
    if (!body || reply.status != 200 || !body->is_object() || !isApiSuccess(reply, *body, ApiSuccess::SuccessTrue)) {
        throw std::invalid_argument("job detail: not a successful reply");
    }
    const Json& job = jsonMember(*body, "job");
    if (!job.is_object()) {
        throw std::invalid_argument("job detail: job is not a map");
    }
    std::vector<Json> processes = jsonObjectList(*body, "processes");
    std::stable_sort(processes.begin(), processes.end(), [](const Json& a, const Json& b) {
        return jsonIntOpt(a, "process_order").value_or(0) < jsonIntOpt(b, "process_order").value_or(0);
    });
    // Erasing keeps the order of what remains, so the list stays sorted. When every step is closed
    // the list is empty, which is no error here.
    std::erase_if(processes, offlineProcessIsClosed);
    return OfflineWorkOrder{job, std::move(processes)};
}

// Since an unreadable id counts as 0, asking for 0 can return a step that has no usable id.
std::optional<Json> OfflineWorkOrder::processWithId(long long id) const
{
    for (const Json& process : processes) {
        if (jsonInt(process, "id") == id) {
            return process;
        }
    }
    return std::nullopt;
}

// Two passes, so that a running batch wins over mere availability: if the first step has 5
// available and the third has a running batch, the third is returned. The last fallback ignores
// both scope and quantity, so a caller must still ask offlineProcessWorkable before offering work
// on the result.
std::optional<Json> OfflineWorkOrder::firstSelectableProcess(ProcessWorkScope scope) const
{
    for (const Json& process : processes) {
        if (belongsToScope(process, scope) && offlineActiveBatch(process)) {
            return process;
        }
    }
    for (const Json& process : processes) {
        if (belongsToScope(process, scope) && offlineAvailableQty(process) > 0) {
            return process;
        }
    }
    if (!processes.empty()) {
        return processes.front();
    }
    return std::nullopt;
}

long long offlineAvailableQty(const Json& process)
{
    return jsonInt(process, "available_now");
}

long long offlineProcessedQty(const Json& process)
{
    return jsonInt(process, "processed_qty");
}

std::optional<Json> offlineActiveBatch(const Json& process)
{
    for (const Json& batch : jsonObjectRefs(process, "batches")) {
        const QString state =
            jsonTextOpt(batch, "status_code").value_or(jsonTextOpt(batch, "status").value_or(QString()));
        if (state == QStringLiteral(u"進行中")) {
            return batch;
        }
    }
    return std::nullopt;
}

NgCount offlineBatchNgCount(const Json& batch)
{
    const std::optional<long long> planned = jsonIntOpt(batch, "planned_qty");
    // A planned quantity of 0 or less is treated like a missing one and sets no limit from the
    // batch.
    if (!planned || *planned < 1) {
        return NgCount(std::nullopt, 0);
    }
    return NgCount(*planned, 0);
}

bool offlineProcessWorkable(const Json& process, ProcessWorkScope scope)
{
    return belongsToScope(process, scope) && (offlineActiveBatch(process) || offlineAvailableQty(process) > 0);
}

std::chrono::seconds offlineElapsed(const std::optional<Json>& batch, Clock::TimePoint now)
{
    if (!batch) {
        return std::chrono::seconds(0);
    }
    const std::optional<QDateTime> start = parseTaipeiDateTime(jsonText(*batch, "started_at"));
    if (!start) {
        return std::chrono::seconds(0);
    }
    // In milliseconds: a far-off date from the server would overflow the clock's nanoseconds.
    const long long nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The server's date may lie at the edge of the range; the saturating subtraction stops at the
    // limit where a plain one would overflow.
    const long long sinceMs = saturatingSub(nowMs, start->toMSecsSinceEpoch());
    // Part seconds are dropped: 1999 ms counts as 1 s. A negative difference becomes 0.
    return std::chrono::seconds(std::max<long long>(sinceMs / 1000, 0));
}

QString formatOfflineDuration(std::chrono::seconds duration)
{
    const long long total = std::max<long long>(duration.count(), 0);
    const auto twoDigits = [](long long value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // 90061 s gives 25 hours, 1501 % 60 = 1 minute and 1 second: "25:01:01".
    return twoDigits(total / 3600) + QLatin1Char(':') + twoDigits(total / 60 % 60) + QLatin1Char(':')
        + twoDigits(total % 60);
}
