#pragma once

#include "core/admin/occupancy_active_item.h"
#include "core/net/api_client.h"

#include <QString>
#include <QCoroTask>

#include <chrono>
#include <vector>

// A refusal of the occupancy endpoint, or a reply that is no JSON object.
class OccupancyManageException : public ApiError {
public:
    explicit OccupancyManageException(QString messageKey);
};

// The client of the occupancy endpoint: the runs that hold a machine, and clearing a stuck one.
// Time-outs, connection failures and bodies that are no JSON reach the caller unchanged.
class MachineOccupancyManageApi : public ApiClient {
public:
    MachineOccupancyManageApi(QString cookie, QString language);

    static constexpr std::chrono::milliseconds kLimit{30000};

    // Throws std::invalid_argument when `items` is present but no list.
    QCoro::Task<std::vector<OccupancyActiveItem>> listActive() const;
    QCoro::Task<void> clearRun(QString workType, long long runId, QString requestId, QString clearReason) const;

private:
    QCoro::Task<Json> _post(Json body) const;
};
