#pragma once

#include "setup/setup_api.h"
#include "setup/setup_payload.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <optional>

class QWidget;

// The setup screens that other setup screens open but that this build does not have yet: the
// sample screen and the NG screen. Each is one line to fill in when its screen lands.

// The sample screen of a payload; null while there is none, which ends the opener's loop.
QWidget* newSetupSamplePage(const SetupApi& api, const SetupPayload& payload, std::optional<QString> fixedMachine,
                            const QString& backTarget, const QString& role, const QStringList& permissions);

// Pushes the NG screen over `context` and completes with the payload it closed with; none when
// it closed without saving (as it does while there is no NG screen).
QCoro::Task<std::optional<SetupPayload>> openSetupNgPage(QWidget* context, SetupApi api, SetupPayload payload);
