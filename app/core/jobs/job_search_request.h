#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QCoroTask>

#include <chrono>
#include <vector>

inline constexpr std::chrono::milliseconds kJobSearchTimeLimit{8000};

// GET /api/search_api.php with `q` and `lang`, in this order, without any header. Success is
// 200, `status` "ok" and `success` true; the work orders are the reply's `jobs` (none when
// missing), in the server's order. Throws JobRequestError on a refusal (its `message`, else
// "search_failed") and HttpException on a transport failure or a reply not of that shape.
QCoro::Task<std::vector<Json>> searchJobs(QString query, QString lang);
