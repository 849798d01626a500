#pragma once

#include "core/net/json_read.h"

#include <QString>

// The work order a setup state belongs to.
struct SetupJobInfo {
    long long id = 0;
    QString controlNo;
    QString drawingNo;
    long long quantity = 0;
    QString currentProcess;
    bool isForceClosed = false;
    QString machineKind;        // "lathe", "mill" or empty
    QString currentProcessCode; // may hold several parts separated by "|"

    static SetupJobInfo fromJson(const Json& json);
};
