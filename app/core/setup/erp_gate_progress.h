#pragma once

#include "core/net/json_read.h"
#include "core/setup/setup_payload.h"

#include <QString>
#include <QStringList>

#include <optional>

// The progress of one gate (setup or production) of a lathe or mill process.
struct ErpGateProgressSummary {
    // "not_started", "in_progress", "completed_waiting", "all_complete", "incomplete",
    // "no_production", or a kind the server gave.
    QString kind;
    std::optional<long long> stage;
    long long total = 0;
    QString machine; // display name
    QString mode;    // the setup mode; empty on production summaries

    bool operator==(const ErpGateProgressSummary&) const = default;

    // The card shows only the kind's label.
    bool isBareStatus() const;

    static ErpGateProgressSummary notStarted();
    static ErpGateProgressSummary noProduction();
};

// The two gates of a process.
struct ErpGateSummaries {
    ErpGateProgressSummary production;
    ErpGateProgressSummary setup;
};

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

// The stage is running or done, or one of its runs has begun.
bool setupStageStarted(const SetupStageInfo& stage);

// The setup gate from the setup state, with the production map telling which completed setup
// stages still wait for production.
ErpGateProgressSummary erpSetupProgressFromPayload(const std::optional<SetupPayload>& setup,
                                                   const std::optional<Json>& production);
// The production gate from the production map; a sample setup has no production.
ErpGateProgressSummary erpProductionProgressFromPayload(const std::optional<Json>& production,
                                                        const std::optional<SetupPayload>& setup);
// Both gates: the server's own summaries of the process first, else the process's states.
ErpGateSummaries erpProcessGateSummaries(const Json& process, const std::optional<Json>& production,
                                         const std::optional<SetupPayload>& setup);
// Whether the process card shows the gate pair instead of the totals.
bool erpProcessShowsGateSummaries(const Json& process, const std::optional<Json>& production,
                                  const std::optional<SetupPayload>& setup);
// The translated label of a gate kind.
QString erpGateKindLabel(const QString& kind, bool setupGate);
