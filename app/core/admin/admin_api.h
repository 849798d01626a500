#pragma once

#include "core/net/api_client.h"

#include <QString>
#include <QCoroTask>

#include <chrono>

// A failure of the administration endpoint: always one translation key.
class AdminApiException : public ApiError {
public:
    explicit AdminApiException(QString messageKey);
};

// The client of the administration endpoint: machines and the system health. Every failure,
// a time-out and a broken connection included, ends as an AdminApiException.
class AdminApi : public ApiClient {
public:
    AdminApi(QString cookie, QString language);

    static constexpr std::chrono::milliseconds kLimit{20000};

    // GET with `action` and `lang`, only the Cookie header.
    QCoro::Task<Json> get(QString action) const;
    // POST of `action`, `lang`, then the keys of `body` in their order.
    QCoro::Task<Json> post(QString action, Json body) const;

private:
    QCoro::Task<Json> _send(QCoro::Task<HttpReply> request, QString action) const;
};
