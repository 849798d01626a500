/*
 * Turns one process entry of a job into the plain values its card draws. Whether a step is
 * unlocked, whether its card starts open and which controls it offers are decided here, so the
 * card itself just reads the results. The order matters: the overlay decides the status text, and
 * the counts and the closed and active flags are filled in before the rules that read them.
 */
#include "ui/jobs/job_detail_process_card_values.h"

#include "core/base/saturating_math.h"
#include "core/jobs/job_process_entry.h"
#include "core/l10n/app_text.h"
#include "ui/jobs/material_process.h"

QString completedProcessBanner(const Json& process)
{
    // Checked first, so a temporary close is named as such even when the process has batches or
    // field records.
    if (isProcessTempClosed(process)) {
        QString text = appText("process_temp_closed");
        return text.replace(QStringLiteral("{process}"), erpProcessDisplayName(process));
    }
    const Json& batches = jsonMember(process, "batches");
    if ((batches.is_array() && !batches.empty()) || processHasFieldRecords(process)) {
        return appText("process_all_completed");
    }
    return appText("status_completed");
}

JobDetailProcessCardValues jobDetailProcessCardValues(const JobDetailData& data, int index,
                                                      const JobDetailCardRights& rights,
                                                      std::optional<long long> expandedProcessId,
                                                      const QSet<long long>& expandedProductionStages)
{
    const Json& process = *data.processes.at(size_t(index));
    JobDetailProcessCardValues card;
    card.processId = entryId(process);
    card.orderText = jsonText(process, "process_order");
    card.title = erpProcessDisplayName(process);
    if (erpProcessIsLatheOrMill(process)) {
        card.overlay = data.overlayForProcess(process);
    }
    card.statusText = card.overlay ? card.overlay->status : jsonText(process, "status");
    card.vendor = jsonText(process, "default_vendor").trimmed();

    card.processed = jsonInt(process, "processed_qty");
    // Production NG of 2 and setup NG of 3 give 5.
    card.ngTotal = saturatingAdd(jsonInt(process, "ng_qty"), jsonInt(process, "setup_ng_qty"));
    card.good = jsonInt(process, "good_qty");
    card.available = data.availableQtyAt(index);
    card.closed = isProcessClosed(process);
    card.active = processHasActiveBatch(process);
    if (processHasFieldRecords(process) && data.showsGateView(process)) {
        card.gateView = jobDetailGateViewValues(data, process, expandedProductionStages, rights.editProductionQuantity);
    }
    card.material = isMaterialProcess(process);
    card.batches = JobDetailBatchList(data.processes.at(size_t(index)));

    const bool forceClosed = data.isJobForceClosed();
    // The first process has nothing before it and counts as unlocked; for index 2 the entry at
    // index 1 must be closed.
    const bool previousClosed = index <= 0 || isProcessClosed(*data.processes.at(size_t(index - 1)));
    // A force-closed job locks every card, whatever progress the process has made.
    if (forceClosed) {
        card.enabled = false;
    } else if (previousClosed || data.isCurrentUnlockedProcess(process) || card.processed > 0 || card.available > 0
               || card.closed || processHasFieldRecords(process)) {
        card.enabled = true;
    } else {
        // The last way to unlock a step: its overlay says it can be expanded.
        card.enabled = card.overlay && card.overlay->expandable;
    }
    card.startsOpen = (expandedProcessId && *expandedProcessId == card.processId) || card.active
        || (card.overlay && card.overlay->status == appText("status_machining"));

    card.showMaterialBlock =
        card.available > 0 && !card.active && !card.closed && card.material && rights.confirmMaterial;
    card.showTempClose = rights.tempCloseProcess && !card.closed && !forceClosed && !card.active;
    // A closed process with a batch still running gets neither the banner nor the temporary-close
    // button.
    if (card.closed && !card.active) {
        card.banner = ProcessClosedBanner{completedProcessBanner(process), isProcessTempClosed(process)};
    }
    return card;
}
