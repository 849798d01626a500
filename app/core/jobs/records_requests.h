#pragma once

#include "core/net/json_read.h"

#include <QHash>
#include <QString>
#include <QCoroTask>

#include <chrono>
#include <vector>

inline constexpr std::chrono::milliseconds kRecordsTimeLimit{8000};

// The number of work orders in each of the nine record categories, by category key.
using RecordCounts = QHash<QString, long long>;

// GET /api/records_api.php without a query and without any header. Success is 200, `status`
// "ok" and `success` true; each category's count is the integer of its value's text form, 0
// when missing or no integer (a decimal included). Throws JobRequestError on a refusal (its
// `message`, else "nas_connection_failed") and HttpException on a transport failure or a reply
// not of that shape.
QCoro::Task<RecordCounts> fetchRecordCounts();

// GET /api/records_list_api.php with `type`, `process` and `lang`, without any header: the
// work orders of one category in the server's order. Success and failures as for the counts.
QCoro::Task<std::vector<Json>> fetchRecordsList(QString type, QString process, QString lang);
