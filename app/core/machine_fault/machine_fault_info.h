#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <optional>

// The fault state of one machine; default-constructed it is inactive.
struct MachineFaultInfo {
    bool active = false;
    std::optional<QString> faultStartedAt;

    // Null or anything but an object gives the inactive state; only the JSON true is active.
    static MachineFaultInfo fromJson(const Json& json);

    // The start time trimmed and cut to the minute (its first 16 characters); "" when unknown.
    QString startedDisplay() const;
};

// A server time trimmed and cut to `length` characters; "" for none.
QString machineFaultCutTime(const std::optional<QString>& text, qsizetype length);
