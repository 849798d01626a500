/*
 * Takes a job-detail reply apart into the state the detail screen reads, and answers the screen's
 * questions from it. applyReply moves the parts out of the reply and replaces the held ones; the
 * other methods are const, and while no job is held they read an empty map in its place.
 * setupForProcess and productionForProcess settle which payload counts for a process, and the
 * overlay and the gate view are decided from both. The job's status text in turn comes from the
 * overlay of its current process, unless the job is closed by force.
 */
#include "core/jobs/job_detail_data.h"

#include "core/base/saturating_math.h"
#include "core/base/worker.h"
#include "core/jobs/job_process_entry.h"
#include "core/l10n/app_text.h"
#include "core/setup/erp_gate_progress.h"
#include "core/setup/erp_lathe_mill_overlay.h"
#include "core/setup/production_stage_maps.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

const QString kForceClosed = QStringLiteral("FORCE_CLOSED");

// Callers bind a reference to the result, so the map is static and outlives them.
const Json& emptyMap()
{
    static const Json empty = Json::object();
    return empty;
}

// The member moved out of the reply; null when it is missing (as jsonMember reads it).
Json takeJobDetailMember(Json& reply, const char* key)
{
    if (!reply.is_object()) {
        return nullptr;
    }
    const auto member = reply.find(key);
    return member == reply.end() ? Json(nullptr) : std::move(*member);
}

} // namespace

void JobDetailData::applyReply(Json reply)
{
    Json jobValue = takeJobDetailMember(reply, "job");
    if (!jobValue.is_object()) {
        throw std::invalid_argument("job detail: job is not a map");
    }
    // Stored before `processes` is checked: if that check throws, the new job stands beside the
    // previous process list.
    job = std::move(jobValue);

    Json processList = takeJobDetailMember(reply, "processes");
    if (!processList.is_null() && !processList.is_array()) {
        throw std::invalid_argument("job detail: processes is not a list");
    }
    // The old entries are set aside so that each new one can be compared with the one at the same
    // index. Only the place counts: when [A] becomes [B, A], A has moved to index 1 and gets a new
    // object.
    std::vector<std::shared_ptr<const Json>> previous = std::exchange(processes, {});
    if (processList.is_array()) {
        processes.reserve(processList.size());
        for (Json& entry : processList) {
            const size_t at = processes.size();
            if (at < previous.size() && *previous[at] == entry) {
                processes.push_back(previous[at]);
            } else {
                processes.push_back(std::make_shared<const Json>(std::move(entry)));
            }
        }
    }
    // The kept entries' copies in the reply and the replaced entries: thousands of batches.
    freeOnWorker(std::move(processList));
    freeOnWorker(std::move(previous));

    const Json& setupValue = jsonMember(reply, "setup");
    // A refused setup throws before the assignment: job and processes are then new, while setup
    // and production keep their earlier values. A setup that is missing or no map clears the old
    // one instead.
    setup = setupValue.is_object() ? std::optional(SetupPayload::fromJson(setupValue)) : std::nullopt;

    Json productionValue = takeJobDetailMember(reply, "production");
    production = productionValue.is_object() ? std::optional(std::move(productionValue)) : std::nullopt;
}

bool JobDetailData::isJobForceClosed() const
{
    const Json& map = job ? *job : emptyMap();
    return jsonText(map, "current_process_code") == kForceClosed || jsonText(map, "current_process") == kForceClosed;
}

// The job's code is tried before its name, and may also stand inside the process name: code "M2"
// matches a process named "M2 drilling". An empty code is skipped, because every name contains the
// empty text. A job closed by force has no current process.
bool JobDetailData::isCurrentUnlockedProcess(const Json& process) const
{
    const Json& map = job ? *job : emptyMap();
    const QString jobCode = jsonText(map, "current_process_code");
    const QString jobName = jsonText(map, "current_process");
    const QString code = jsonText(process, "process_code");
    const QString name = jsonText(process, "process_name");
    if (jobCode == kForceClosed || jobName == kForceClosed) {
        return false;
    }
    if (!jobCode.isEmpty() && (jobCode == code || jobCode == name || name.contains(jobCode))) {
        return true;
    }
    if (jobName.isEmpty()) {
        return false;
    }
    return jobName == name || jobName == code;
}

// The first process starts from the job's quantity, a later one from the good pieces of the one
// before. With a job of 100 and 80 good pieces before, the source is 80; with none good it is 100
// if the previous process is closed and 0 while it is open.
long long JobDetailData::sourceQtyAt(int index) const
{
    const long long base = job ? jsonInt(*job, "quantity") : 0;
    if (index <= 0) {
        return base;
    }
    const Json& previous = *processes.at(size_t(index - 1));
    const long long previousGood = jsonInt(previous, "good_qty");
    if (previousGood > 0) {
        return previousGood;
    }
    return isProcessClosed(previous) ? base : 0;
}

// With a source of 100 and batches of 30 and 50, 20 remain; batches of 120 in total give 0, not
// -20. A negative planned sum cannot lift the result above 100. The index must lie within
// `processes`, else `at` throws std::out_of_range.
long long JobDetailData::availableQtyAt(int index) const
{
    const Json& process = *processes.at(size_t(index));
    if (isProcessClosed(process)) {
        return 0;
    }
    const long long source = sourceQtyAt(index);
    long long planned = 0;
    // Read in place: a process of thousands of batches is not copied for a sum.
    if (const Json& batches = jsonMember(process, "batches"); batches.is_array()) {
        for (const Json& batch : batches) {
            if (batch.is_object() && (isInProgress(batch) || isProcessCompleted(batch))) {
                planned = saturatingAdd(planned, jsonInt(batch, "planned_qty"));
            }
        }
    }
    // A negative source leaves no range; nothing is available then.
    return std::max<long long>(0, std::min(source, saturatingSub(source, planned)));
}

std::optional<SetupPayload> JobDetailData::setupForProcess(const Json& process) const
{
    if (const Json& own = jsonMember(process, "setup"); own.is_object()) {
        try {
            return SetupPayload::fromJson(own);
        } catch (const std::invalid_argument&) {
            // A process's own setup that cannot be read falls back to the work order's.
        }
    }
    // The work order has one setup for all its processes, so it is handed out only to the process
    // it matches.
    if (setupPayloadMatchesProcess(setup, process)) {
        return setup;
    }
    return std::nullopt;
}

// Returns a copy of the map, so the result stays valid after the next applyReply.
std::optional<Json> JobDetailData::productionForProcess(const Json& process) const
{
    if (const Json& own = jsonMember(process, "production"); own.is_object()) {
        return own;
    }
    if (productionPayloadMatchesProcess(production, process)) {
        return production;
    }
    return std::nullopt;
}

bool JobDetailData::processHasNoProduction(const Json& process) const
{
    if (jsonFlagOff(process, "requires_production", FlagRule::TrueOrOne)) {
        return true;
    }
    const Json& current = jsonMember(process, "current_production");
    const QString kind = current.is_object() ? jsonText(current, "kind") : QString();
    // The kind stands in only when no status text can be read; a status that is there wins, even
    // if the kind says "no_production".
    const QString status = jsonTextOpt(process, "current_production_status").value_or(kind);
    if (status == QLatin1String("no_production")) {
        return true;
    }
    const std::optional<SetupPayload> processSetup = setupForProcess(process);
    // Matched here again, because setupForProcess returns a process's own setup without that test.
    // A setup that does not match cannot make the process a sample.
    if (!setupPayloadMatchesProcess(processSetup, process)) {
        return false;
    }
    return processSetup->mode.value_or(QString()) == QLatin1String("sample");
}

std::optional<SetupErpOverlay> JobDetailData::overlayForProcess(const Json& process) const
{
    if (!erpProcessIsLatheOrMill(process)) {
        return std::nullopt;
    }
    // This local hides the member of the same name: the overlay needs the production resolved for
    // this process, not the work order's.
    const std::optional<Json> production = productionForProcess(process);
    return erpLatheMillOverlay(isInProgress, isProcessCompleted, isJobForceClosed(), process, production,
                               productionHasActiveSession(production), setupForProcess(process));
}

bool JobDetailData::showsGateView(const Json& process) const
{
    return erpProcessShowsGateSummaries(process, productionForProcess(process), setupForProcess(process));
}

QString JobDetailData::jobCurrentProcessText() const
{
    if (isJobForceClosed()) {
        return appText("force_closed_status");
    }
    const Json& map = job ? *job : emptyMap();
    if (auto label = jsonTextOpt(map, "current_process_label")) {
        return *label;
    }
    return jsonText(map, "current_process");
}

QString JobDetailData::jobStatusText() const
{
    if (isJobForceClosed()) {
        return appText("force_closed_status");
    }
    const Json& map = job ? *job : emptyMap();
    const QString jobCode = jsonText(map, "current_process_code");
    const QString jobName = jsonText(map, "current_process");
    for (const std::shared_ptr<const Json>& entry : processes) {
        const Json& process = *entry;
        if (!process.is_object()) {
            continue;
        }
        // Stricter than isCurrentUnlockedProcess: code is compared with code and name with name,
        // and a code inside a name is not enough.
        const bool matches = (!jobCode.isEmpty() && jsonText(process, "process_code") == jobCode)
            || (!jobName.isEmpty() && jsonText(process, "process_name") == jobName);
        if (!matches || !erpProcessIsLatheOrMill(process)) {
            continue;
        }
        // A matching process without an overlay does not end the search; if no process yields one,
        // the server's own status is shown.
        if (const std::optional<SetupErpOverlay> overlay = overlayForProcess(process)) {
            return overlay->status;
        }
    }
    return jsonText(map, "status");
}
