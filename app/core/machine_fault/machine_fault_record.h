#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <optional>
#include <vector>

// One photo of a fault record: "error" before the repair, "repair" after it.
struct MachineFaultPhoto {
    long long id = 0;
    QString photoType;
    QString originalName;
    std::optional<QString> uploadedAt;

    static MachineFaultPhoto fromJson(const Json& json);
};

// One fault record with its maintenance texts and photos.
struct MachineFaultRecord {
    long long id = 0;
    QString machineCode;
    QString machineName;
    QString status;                        // "active" or "cleared"
    QString maintenanceStatus = "pending"; // "pending" or "completed"
    std::optional<QString> faultStartedAt;
    std::optional<QString> faultClearedAt;
    QString relatedWorkType; // "setup", "sample", "production" or "idle"
    QString relatedControlNo;
    QString relatedProcessName;
    long long relatedStageNo = 0;
    QString faultStartedByName;
    QString faultClearedByName;
    QString faultReason;
    QString replacedParts;
    QString repairMethod;
    std::optional<QString> repairDate;
    std::vector<MachineFaultPhoto> photos;

    // Anything but an object gives a record of defaults.
    static MachineFaultRecord fromJson(const Json& json);

    bool isActive() const { return status == QStringLiteral("active"); }
    // Date and time to the minute.
    static QString formatWhen(const std::optional<QString>& text);
    // The date alone.
    static QString formatDate(const std::optional<QString>& text);
    QString repairDateDisplay() const { return formatDate(repairDate); }
};
