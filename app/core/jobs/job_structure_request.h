#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QCoroTask>

#include <chrono>
#include <vector>

// One process row of a changed work-order content: the process's `id` (0 for a new row), the
// process text sent as its name, and its default vendor, both trimmed.
struct JobStructureRow {
    long long id = 0;
    QString processName;
    QString defaultVendor;

    bool operator==(const JobStructureRow&) const = default;
};

inline constexpr std::chrono::milliseconds kJobStructureTimeLimit{10000};

// {"job_id", "quantity", "processes": [{"id", "process_name", "default_vendor"}]}; the job id
// exactly as the job-detail reply gave it.
Json jobStructureBody(const Json& jobId, long long quantity, const std::vector<JobStructureRow>& rows);

// POST /api/update_job_structure_api.php with Content-Type and Cookie (also an empty one),
// 10 s. Success is 200 and `success` true. Throws JobRequestError on a refusal (the `message`,
// else the translated `message_key`, else "job_content_update_failed") and HttpException on a
// transport failure, the time limit or a reply that is no JSON object.
QCoro::Task<void> updateJobStructure(Json jobId, long long quantity, std::vector<JobStructureRow> rows, QString cookie);
