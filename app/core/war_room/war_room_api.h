#pragma once

#include "core/net/api_client.h"
#include "core/war_room/war_room_records.h"

#include <QString>
#include <QCoroTask>

#include <chrono>

// A refusal of the war-room endpoint, or a reply it cannot read; `messageKey` is what the
// screens show.
class WarRoomApiException : public ApiError {
public:
    explicit WarRoomApiException(QString messageKey);
};

// The client of /api/war_room_api.php, shared by the board and the machine detail it opens.
// Reads only: no retry, and the reply time is not recorded. A time-out, a body that is not JSON
// and a lost connection reach the caller as HttpException.
class WarRoomApi {
public:
    static constexpr std::chrono::milliseconds kTimeLimit{20000};

    WarRoomApi(QString cookie, QString lang);

    QCoro::Task<WarRoomDashboard> dashboard() const;
    QCoro::Task<WarRoomMachineDetail> detail(QString machineCode) const;

private:
    // GET with the query in order and `lang` last; the reply object when it is a success.
    QCoro::Task<Json> _get(QueryItems query) const;

    ApiClient _client;
};
