#pragma once

#include "core/base/clock.h"
#include "core/exception/ng_count_limit.h"
#include "core/field_work/process_work_scope.h"
#include "core/net/http_client.h"
#include "core/net/json_read.h"

#include <QString>
#include <QCoroTask>

#include <chrono>
#include <optional>
#include <vector>

// The work order as the off-line work screen reads it: the job and its open steps.

// The off-line screen waits this long for the work order.
inline constexpr std::chrono::milliseconds kOfflineJobDetailTimeLimit{12000};

// GET /api/job_detail_api.php with `control_no` then `lang`, Content-Type always and the
// Cookie only when not empty. Throws HttpException on a transport failure.
QCoro::Task<HttpReply> fetchOfflineJobDetail(QString controlNo, QString lang, QString cookie);

struct OfflineWorkOrder {
    Json job;
    // The open steps, by `process_order` ascending (missing or no integer counts as 0); steps
    // of equal order keep the order sent.
    std::vector<Json> processes;

    // Takes a reply of status 200 whose object has `success` true and a `job` object. Throws
    // std::invalid_argument on anything else; the screen shows a connection failure for all.
    static OfflineWorkOrder fromReply(const HttpReply& reply);

    // The first step whose `id` is that integer (an id that is no integer counts as 0).
    std::optional<Json> processWithId(long long id) const;
    // The step offered first: a step of the scope with a running batch, else one of the scope
    // with something to work, else the first open step, even outside the scope.
    std::optional<Json> firstSelectableProcess(ProcessWorkScope scope) const;
};

// What may be worked on the step now: `available_now` as an integer, 0 when it is none.
long long offlineAvailableQty(const Json& process);
// What the step has processed: `processed_qty` as an integer, 0 when it is none.
long long offlineProcessedQty(const Json& process);
// The step's first batch object whose state (`status_code`, else `status`) is "進行中".
std::optional<Json> offlineActiveBatch(const Json& process);
// The NG count rule of a running batch's end: the pieces it was started with (`planned_qty`); the
// rule names no pieces when the batch names no quantity: the server judges then.
NgCount offlineBatchNgCount(const Json& batch);
// A step of the scope that has a running batch or something to work.
bool offlineProcessWorkable(const Json& process, ProcessWorkScope scope);

// How long the batch has run at `now`: `started_at` read on Taiwan's clock; zero without a
// readable start and for a start in the future.
std::chrono::seconds offlineElapsed(const std::optional<Json>& batch, Clock::TimePoint now);
// "HH:MM:SS", each at least two digits; hours are not wrapped at 24.
QString formatOfflineDuration(std::chrono::seconds duration);
