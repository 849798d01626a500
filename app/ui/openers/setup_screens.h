#pragma once

#include "core/auth/session.h"
#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The setup screens other modules push (field work), built here so that those modules do not
// include the setup screens; the setup module fills them.
struct SetupRunScreenArgs {
    std::optional<QString> fixedMachine;
    QString backTarget;
    Session session;
};
using SetupModeScreenFactory = std::function<QWidget*(const SetupApi& api, SetupPayload payload)>;
using SetupRunScreenFactory =
    std::function<QWidget*(const SetupApi& api, SetupPayload payload, SetupRunScreenArgs args)>;

// The mode choice of an order without a setup mode.
SetupModeScreenFactory& setupModeScreen();
// The stage screen of a setup in stages, and the sample screen.
SetupRunScreenFactory& setupStageScreen();
SetupRunScreenFactory& setupSampleScreen();
