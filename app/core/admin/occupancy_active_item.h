#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QStringList>

// One run that holds a machine, as the occupancy list names it.
struct OccupancyActiveItem {
    QString workType;
    QString runTable;
    long long runId = 0; // 0 when the value is no integer text ("12.0" included)
    QString machineCode;
    QString machineName;
    QString controlNo;
    QString drawingNo;
    QString processName;
    QString operatorName;
    QString startedAt; // the server's wall-clock text, as sent
    bool clearable = false;
    bool isFault = false;
    bool suggestClear = false;
    QStringList anomalyFlags;

    static OccupancyActiveItem fromJson(const Json& object);
};
