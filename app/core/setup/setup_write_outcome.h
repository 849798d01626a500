#pragma once

#include "core/setup/setup_api.h"
#include "core/setup/setup_payload.h"

#include <QString>
#include <QCoroTask>

#include <optional>

// How a setup write ended, as a value: the screens apply the payload, or show the failure.
struct SetupWriteOutcome {
    std::optional<SetupPayload> payload;
    std::optional<SetupApiException> error; // the client's failure; none for any other one

    // The key a screen shows: the error's, else "setup_save_failed" (a broken connection, an
    // unreadable reply).
    QString failureKey() const;
};

// Awaits the write; none of its failures escapes.
QCoro::Task<SetupWriteOutcome> awaitSetupWrite(QCoro::Task<SetupPayload> request);
