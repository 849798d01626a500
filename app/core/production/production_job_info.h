#pragma once

#include "core/net/json_read.h"

#include <QString>

// The work order a production state belongs to.
struct ProductionJobInfo {
    long long id = 0;
    QString controlNo; // what every production request carries
    QString drawingNo;
    long long quantity = 0;
    QString currentProcess;

    // Closed by force: its current process reads "FORCE_CLOSED".
    bool isForceClosed() const;

    static ProductionJobInfo fromJson(const Json& json);
};
