#pragma once

#include "core/jobs/job_detail_data.h"
#include "core/net/json_read.h"
#include "core/setup/erp_gate_progress.h"
#include "ui/jobs/job_detail_batch_list.h"
#include "ui/jobs/job_detail_gate_view_values.h"

#include <QString>

#include <optional>

// The user's rights that decide the controls of a process card.
struct JobDetailCardRights {
    bool tempCloseProcess = false;
    bool editBatch = false;
    bool confirmMaterial = false; // holds both "start_batch" and "complete_batch"
    bool editProductionQuantity = false;
};

// The banner of a closed process: orange for a temporary close, green for a completed one.
struct ProcessClosedBanner {
    QString text;
    bool tempClosed = false;

    bool operator==(const ProcessClosedBanner&) const = default;
};

// What one process card shows, worked out from the process entry each time the card is built.
struct JobDetailProcessCardValues {
    long long processId = 0;
    QString orderText; // in the leading circle
    QString title;
    QString statusText; // the overlay's status, else the entry's `status` as sent
    QString vendor;     // trimmed `default_vendor`; no line when empty
    std::optional<SetupErpOverlay> overlay;

    long long processed = 0;
    long long ngTotal = 0; // production NG plus setup NG
    long long good = 0;
    long long available = 0;
    bool closed = false;
    bool active = false; // a batch of the process is running
    bool enabled = false;
    bool startsOpen = false;
    std::optional<JobDetailGateViewValues> gateView; // a lathe or mill process with field records
    bool material = false;

    JobDetailBatchList batches;
    bool showMaterialBlock = false;
    bool showTempClose = false;
    std::optional<ProcessClosedBanner> banner;

    // A card whose values are equal shows the same; a refresh leaves it alone.
    bool operator==(const JobDetailProcessCardValues&) const = default;
};

// The text of a closed process's banner.
QString completedProcessBanner(const Json& process);

JobDetailProcessCardValues jobDetailProcessCardValues(const JobDetailData& data, int index,
                                                      const JobDetailCardRights& rights,
                                                      std::optional<long long> expandedProcessId,
                                                      const QSet<long long>& expandedProductionStages = {});
