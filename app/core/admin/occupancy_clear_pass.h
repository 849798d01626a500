#pragma once

#include "core/admin/machine_occupancy_manage_api.h"
#include "core/admin/occupancy_active_item.h"

#include <QString>
#include <QCoroTask>

#include <vector>

// An item's key in the selection: work type, run id and run table, so items of one run in two
// tables stay apart.
QString occupancyItemKey(const OccupancyActiveItem& item);
// The translated label of a work type; an unknown type shows itself.
QString occupancyWorkLabel(const QString& workType);
// "occ_clear_", the work type, "_", the run id, "_" and the clock's epoch microseconds now.
QString occupancyClearRequestId(const OccupancyActiveItem& item);

// How a clearing pass went: the runs cleared and the text of the last failure, if any.
struct OccupancyClearOutcome {
    int cleared = 0;
    QString lastError;
};

// Clears the items one after another, each with a request id of its own; a failure does not
// stop the rest. The pass owns its client and items, so it runs to its end when the screen
// that started it has closed.
QCoro::Task<OccupancyClearOutcome> runOccupancyClearPass(MachineOccupancyManageApi api,
                                                         std::vector<OccupancyActiveItem> items, QString reason);
