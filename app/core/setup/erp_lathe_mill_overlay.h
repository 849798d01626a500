#pragma once

#include "core/net/json_read.h"
#include "core/setup/erp_gate_progress.h"
#include "core/setup/setup_payload.h"

#include <functional>
#include <optional>

// What the work-order detail shows on the card of a lathe or mill process. The detail hands in
// its own tests: a batch in progress, a completed process.
SetupErpOverlay erpLatheMillOverlay(const std::function<bool(const Json& batch)>& batchInProgress,
                                    const std::function<bool(const Json& process)>& processCompleted,
                                    bool jobForceClosed, const Json& process, const std::optional<Json>& production,
                                    bool productionActive, const std::optional<SetupPayload>& setup);
