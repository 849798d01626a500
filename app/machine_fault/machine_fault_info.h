#pragma once

#include "net/json_read.h"

#include <QString>

#include <optional>

// The fault state of one machine, as the fault endpoint and the setup, production and
// field-work replies carry it.
struct MachineFaultInfo {
    bool active = false;
    std::optional<QString> faultStartedAt;

    // The start time to the minute: trimmed, cut to its first 16 characters.
    QString startedDisplay() const;

    // Anything but an object reads as the inactive state.
    static MachineFaultInfo fromJson(const Json& json);
};
