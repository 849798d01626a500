#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QCoroTask>

// The id a listed work order is deleted by: the integer of the text form of its `id`; 0 when
// missing or no integer, and then it is not deleted.
long long deletableJobId(const Json& entry);

// POST /api/delete_job_api.php with Content-Type and Cookie and the body {"job_id": id}, nothing
// else. It waits for the server without a time limit. Success is 200 and `success` true.
// Throws JobRequestError on a refusal (the translated `message_key`, else `message`, else
// "delete_failed") and HttpException on a transport failure or a reply that is no JSON object.
QCoro::Task<void> deleteJob(long long jobId, QString cookie);
