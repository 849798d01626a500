#pragma once

#include "core/net/http_client.h"

#include <QString>
#include <QCoroTask>

#include <chrono>
#include <optional>

struct JobDetailData;

// The detail waits this long for its whole reply.
inline constexpr std::chrono::milliseconds kJobDetailTimeLimit{10000};

// GET /api/job_detail_api.php with `control_no` and `lang`, in this order, without any header.
// Throws HttpException on a transport failure.
QCoro::Task<HttpReply> fetchJobDetail(QString controlNo, QString lang);

// Whether the server holds a work order of this control number now, as the detail answers it.
// False for any other answer and for none at all: a failed look-up never claims an order.
QCoro::Task<bool> jobOrderExists(QString controlNo, QString lang);

// Takes a successful reply (status 200, `success` true) into the data; otherwise the error key
// to show: "HTTP <status>", the server's `message_key` (even an empty one), else
// "job_not_found". Throws std::invalid_argument on a reply that is not the expected shape; the
// values taken before the failure stay.
std::optional<QString> takeJobDetailReply(const HttpReply& reply, JobDetailData& data);
