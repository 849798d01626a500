#pragma once

#include "core/production/production_api.h"
#include "core/production/production_payload.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

// Pushes the production NG screen over `context` with the client, the current state and the run
// the NG is booked to (none when no run is known) and completes when it is closed, with the new
// state when NG was recorded there. Tests put their own in its place.
using ProductionNgScreenOpener = std::function<QCoro::Task<std::optional<ProductionPayload>>(
    QWidget* context, ProductionApi api, ProductionPayload payload, std::optional<long long> runId)>;

ProductionNgScreenOpener& productionNgScreenOpener();
