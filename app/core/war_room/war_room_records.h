#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The integers of the war-room replies: the value's text (null as 0) read as a whole number
// with an optional sign and surrounding blanks; 0 when it does not read, so 12.5 and "abc" count
// 0, while a number beyond 64 bits saturates (jsonInt).
long long warRoomAsInt(const Json& value);

// One machine of the board, as the dashboard sends it. Texts are empty when missing.
struct WarRoomMachine {
    QString code;
    QString name;
    QString kind;
    long long sortOrder = 0;
    QString statusGroup;
    long long elapsedSeconds = 0;
    // Of `occupancy`, the present work.
    QString controlNo;
    QString drawingNo;
    QString processName;
    QString operatorName;
    QString abnormalReasonLabelKey;
    std::optional<QString> maintenanceStatus; // of the open fault; none when missing or null

    static WarRoomMachine fromJson(const Json& object);
    bool operator==(const WarRoomMachine&) const = default;
};

// The machines per state group, in the order of the board's tiles.
struct WarRoomSummary {
    long long production = 0;
    long long setup = 0;
    long long abnormal = 0;
    long long fault = 0;
    long long awaitingResume = 0;
    long long idle = 0;

    static WarRoomSummary fromJson(const Json& object);
    bool operator==(const WarRoomSummary&) const = default;
};

// The reply of "dashboard"; machines that are no objects are left out.
struct WarRoomDashboard {
    WarRoomSummary summary;
    std::vector<WarRoomMachine> machines;
    QString serverTime;
    long long todayAbnormalCount = 0;
    long long todayAbnormalSeconds = 0;

    static WarRoomDashboard fromJson(const Json& reply);
};

// A recent abnormal pause of one machine.
struct WarRoomAbnormal {
    QString reasonCode;
    bool isOpen = false; // only the JSON value true
    QString pausedAt;
    long long effectivePauseSeconds = 0;

    static WarRoomAbnormal fromJson(const Json& object);
};

// A stretch the run on a machine stood still while its order was closed by force.
struct WarRoomClosedStretch {
    QString from;
    QString to;
    long long seconds = 0;
};

// A recent fault of one machine.
struct WarRoomFault {
    std::optional<QString> status; // none when missing or null
    QString faultStartedAt;
    QString replacedParts;

    static WarRoomFault fromJson(const Json& object);
};

// The `item` of "detail"; anything but an object reads as an empty item. The occupancy values
// stay JSON, as the screen leaves out a line by the value's text.
struct WarRoomMachineDetail {
    std::optional<QString> machineName; // none when missing or null
    QString statusGroup;
    Json elapsedSeconds;
    Json controlNo;
    Json drawingNo;
    Json processName;
    Json stageNo;
    Json operatorName;
    Json startAt;
    std::vector<WarRoomAbnormal> recentAbnormals;
    std::vector<WarRoomFault> recentFaults;
    std::vector<WarRoomClosedStretch> closedStretches; // `closed_stretches`

    static WarRoomMachineDetail fromJson(const Json& item);
};
