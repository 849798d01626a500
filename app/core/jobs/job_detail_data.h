#pragma once

#include "core/net/json_read.h"
#include "core/setup/erp_gate_progress.h"
#include "core/setup/setup_payload.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The work order as the job-detail reply gave it, kept as the server's maps, with the rules
// that the detail screen and its actions read from it.
struct JobDetailData {
    std::optional<Json> job;
    // In the order sent; elements need not be maps, and are never null. Each is shared with the
    // cards that show it and never changed, so that a card reads a process's thousands of batches
    // without a copy; an entry equal to the previous reply's at its place stays the same object.
    std::vector<std::shared_ptr<const Json>> processes;
    std::optional<SetupPayload> setup;
    std::optional<Json> production;

    // Takes `job`, `processes`, `setup` and `production` of a successful reply in this order.
    // Throws std::invalid_argument when `job` is not a map or `processes` is neither missing
    // nor a list, and passes on a refused `setup`; the values taken before a failure stay.
    // The values are moved out of `reply`: a copy of thousands of batches held the UI thread.
    // An unchanged process entry keeps the previous one, so a card comparing by identity sees
    // it unchanged.
    void applyReply(Json reply);

    // The job's `current_process_code` or `current_process` is "FORCE_CLOSED".
    bool isJobForceClosed() const;
    // Whether the process is the job's current process.
    bool isCurrentUnlockedProcess(const Json& process) const;
    // What may enter the process at this index of `processes`.
    long long sourceQtyAt(int index) const;
    // Source less the pieces of in-progress and completed batches, kept within 0 and source;
    // 0 for a closed process.
    long long availableQtyAt(int index) const;
    // The process's own setup state, else the work order's when it belongs to the process.
    std::optional<SetupPayload> setupForProcess(const Json& process) const;
    // The process's own production map, else the work order's when it belongs to the process.
    std::optional<Json> productionForProcess(const Json& process) const;
    // The process has no production stage.
    bool processHasNoProduction(const Json& process) const;

    // The lathe/mill overlay of a process card; none for other processes.
    std::optional<SetupErpOverlay> overlayForProcess(const Json& process) const;
    // Whether an open process card shows the gate view instead of the totals.
    bool showsGateView(const Json& process) const;

    // The current-process line of the info card.
    QString jobCurrentProcessText() const;
    // The status line of the info card.
    QString jobStatusText() const;
};
