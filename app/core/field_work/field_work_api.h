#pragma once

#include "core/field_work/field_work_machine_status.h"
#include "core/field_work/field_work_resolve.h"
#include "core/net/api_client.h"

#include <QString>
#include <QCoroTask>

#include <chrono>

// A refusal of the field-work endpoint, or a reply it cannot use: the server's `message_key`
// or "nas_connection_failed".
class FieldWorkApiException : public ApiError {
public:
    explicit FieldWorkApiException(QString messageKey);
};

// The client of /api/field_work_api.php: a machine's status, and what a work order may do at a
// machine. Both are JSON POSTs with `lang` last. "resolve" turns a time-out and a body that is
// no JSON into "nas_connection_failed"; "machine_status" lets them reach the caller.
class FieldWorkApi : public ApiClient {
public:
    static constexpr std::chrono::milliseconds kLimit{20000};

    FieldWorkApi(QString cookie, QString language);

    QCoro::Task<FieldWorkMachineStatus> machineStatus(QString machineCode) const;
    QCoro::Task<FieldWorkResolve> resolve(QString controlNo, QString machineCode) const;

private:
    enum class Failures { passOn, asConnectionFailed };
    QCoro::Task<Json> _post(Json body, Failures transportAndDecoding) const;
};
