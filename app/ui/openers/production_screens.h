#pragma once

#include "core/auth/session.h"
#include "core/production/production_api.h"
#include "core/production/production_payload.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The production job screen (its stages) that field work pushes for a scanned machine, built
// here so that field work does not include the production screens; the production module
// fills it. With `autoOpen` the screen picks the stage by itself once it has shown.
struct ProductionJobScreenArgs {
    std::optional<QString> machineCode;
    QString backTarget;
    bool autoOpen = false;
    Session session;
};
using ProductionJobScreenFactory =
    std::function<QWidget*(const ProductionApi& api, ProductionPayload payload, ProductionJobScreenArgs args)>;

ProductionJobScreenFactory& productionJobScreen();
