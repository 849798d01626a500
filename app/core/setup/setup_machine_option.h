#pragma once

#include "core/net/json_read.h"

#include <QString>

// A machine that a setup may run on: offered by the server or taken from the catalog.
struct SetupMachineOption {
    QString code;
    QString name;
    QString kind; // "lathe" or "mill"

    bool operator==(const SetupMachineOption&) const = default;

    static SetupMachineOption fromJson(const Json& json);
};
