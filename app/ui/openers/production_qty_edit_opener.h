#pragma once

#include "core/production/production_api.h"
#include "core/production/production_payload.h"
#include "core/production/production_run_info.h"

#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <memory>

// Opens the completed-quantity correction of one run over `context` and completes when it is
// closed, whatever it returns.
using ProductionQtyEditOpener = std::function<QCoro::Task<void>(QWidget* context, std::shared_ptr<ProductionApi> api,
                                                                ProductionPayload payload, ProductionRunInfo run)>;

// The opener the work-order detail uses; tests put their own in its place.
ProductionQtyEditOpener& productionQtyEditOpener();
