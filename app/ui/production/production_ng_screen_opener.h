#pragma once

#include "core/exception/ng_lost_write.h"
#include "core/production/production_api.h"
#include "core/production/production_payload.h"

#include <QString>
#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

// How the NG screen was left: with the new state when NG was recorded there. A write whose answer
// was lost with no read of the order since is on the station's OrderNgLedger.
struct ProductionNgResult {
    std::optional<ProductionPayload> payload;
    QString foundApplied; // what the NG screen said of a lost write its read found applied
};

// Pushes the production NG screen over `context` with the client, the current state and the run
// the NG is booked to (none when no run is known) and completes when it is closed. Tests put their
// own in its place.
using ProductionNgScreenOpener = std::function<QCoro::Task<ProductionNgResult>(
    QWidget* context, ProductionApi api, ProductionPayload payload, std::optional<long long> runId)>;

ProductionNgScreenOpener& productionNgScreenOpener();
