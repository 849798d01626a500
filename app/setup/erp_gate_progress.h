#pragma once

#include "net/json_read.h"
#include "setup/setup_payload.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the work-order detail shows for a lathe or mill process: its status text, an optional
// headline and completed label, detail lines and whether it has something to show when open.
struct SetupErpOverlay {
    QString status;
    std::optional<QString> headline;
    std::optional<QString> completedLabel;
    QStringList lines;
    bool expandable = false;

    bool operator==(const SetupErpOverlay&) const = default;
};

// Whether a work-order process (an entry of the job-detail reply) runs on a lathe or a mill.
bool erpProcessIsLatheOrMill(const Json& process);

// Whether a setup state belongs to this lathe or mill process.
bool setupPayloadMatchesProcess(const std::optional<SetupPayload>& setup, const Json& process);

// Whether a production map (in the server's JSON form) belongs to this lathe or mill process.
bool productionPayloadMatchesProcess(const std::optional<Json>& production, const Json& process);
