#pragma once

#include "core/auth/session.h"
#include "core/production/production_api.h"
#include "core/production/production_payload.h"

#include <QString>
#include <QCoroTask>

#include <functional>

class QWidget;

// Pushes the run screen of one stage over `context` and completes when it is closed; tests put
// their own in its place.
using ProductionRunScreenOpener =
    std::function<QCoro::Task<void>(QWidget* context, ProductionApi api, ProductionPayload payload, long long stageNo,
                                    QString backTarget, Session session)>;

ProductionRunScreenOpener& productionRunScreenOpener();
