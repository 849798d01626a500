#pragma once

#include "core/jobs/batch_request_bodies.h"
#include "core/net/api_client.h"
#include "core/net/http_client.h"

#include <QString>
#include <QCoroTask>

#include <optional>

// How a screen sends the batch and closing bodies.
struct BatchRequestHabits {
    HeaderHabit cookie = HeaderHabit::Always;
    TimeLimit limit = TimeLimit::none();
    ApiSuccess success = ApiSuccess::SuccessTrue;
    // Added as `operation_scope` to a body that has none.
    std::optional<OperationScope> screenScope;

    // The work-order detail: Cookie always, no time limit (the server may be slow), success is
    // 200 and `success` true.
    static BatchRequestHabits detail();
    // The off-line screen: Cookie when not empty, 15 s, success is `success` true whatever the
    // status, and its scope word on bodies without one.
    static BatchRequestHabits offline(OperationScope screenScope);
};

// What became of a batch or closing request; each screen words it its own way.
struct BatchReply {
    enum class Outcome {
        Applied,
        Refused,     // `body` is the reply's object
        NotAnObject, // the reply is JSON but no object
        Failed,      // no reply in time, no connection, or a body that is no JSON
    };
    Outcome outcome = Outcome::Failed;
    Json body;       // the reply object when applied or refused
    QString failure; // what went wrong when failed, for a person to read

    bool applied() const { return outcome == Outcome::Applied; }
    // No reply, or one that cannot be read: the request may have been applied all the same.
    bool outcomeUnknown() const { return outcome == Outcome::NotAnObject || outcome == Outcome::Failed; }
};

enum class BatchEndpoint {
    ProcessBatch,  // /process_batch.php, at the server root
    ForceCloseJob, // /api/force_close_job_api.php
};

inline constexpr std::chrono::milliseconds kOfflineBatchTimeLimit{15000};

// POSTs the body with Content-Type and the habits' Cookie, one request, never repeated. The
// reply body is decoded as JSON before its status is looked at.
QCoro::Task<BatchReply> sendBatchRequest(BatchEndpoint endpoint, Json body, QString cookie, BatchRequestHabits habits);
// A batch's end or correction to /process_batch.php: its pass is spent as the request leaves
// (NgGateClosed, nothing sent, when it may not); a lost answer is entered on the order's record
// of unknown outcomes (OrderNgLedger) before the reply goes back to the screen.
QCoro::Task<BatchReply> sendBatchRequest(NgBatchBody body, QString cookie, BatchRequestHabits habits);
