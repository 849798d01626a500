#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <optional>
#include <vector>

// One fault inside a statistics period.
struct MachineFaultTimeItem {
    long long id = 0;
    QString machineCode;
    QString machineName;
    QString status;
    std::optional<QString> faultStartedAt;
    std::optional<QString> faultClearedAt;
    long long durationSeconds = 0;
    bool stillOpen = false;

    static MachineFaultTimeItem fromJson(const Json& json);
    bool isActive() const { return stillOpen || status == QStringLiteral("active"); }
};

// The fault total of one machine inside the period.
struct MachineFaultTimeMachineRow {
    QString machineCode;
    QString machineName;
    long long faultCount = 0;
    long long durationSeconds = 0;

    static MachineFaultTimeMachineRow fromJson(const Json& json);
};

// The fault-time statistics of a period, from the whole `time_summary` reply.
struct MachineFaultTimeSummary {
    long long faultCount = 0;
    long long clearedSeconds = 0;
    long long activeMachineCount = 0;
    std::vector<MachineFaultTimeItem> items;
    std::vector<MachineFaultTimeMachineRow> byMachine;

    static MachineFaultTimeSummary fromJson(const Json& reply);
};
