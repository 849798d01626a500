/*
 * Works out how far the setup and production gates of an ERP process have come, for display.
 * erpProcessGateSummaries is the main path: for each gate it takes the server's nested summary,
 * else the server's flat keys, else derives one from the setup and production payloads, provided
 * they match the process. The derived setup summary also looks at production, because a finished
 * setup is either waiting for production or complete with it. erpProcessShowsGateSummaries decides
 * whether there is anything to show, and erpGateKindLabel turns a kind into text.
 */
#include "core/setup/erp_gate_progress.h"

#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/setup/production_stage_maps.h"

#include <algorithm>
#include <map>

namespace {

// Some of these values serve twice, as the kind of a summary and as a status compared with the
// server's data, so changing a text also changes what is recognised in the payloads.
const QString kNotStarted = QStringLiteral("not_started");
const QString kInProgress = QStringLiteral("in_progress");
const QString kCompletedWaiting = QStringLiteral("completed_waiting");
const QString kAllComplete = QStringLiteral("all_complete");
const QString kIncomplete = QStringLiteral("incomplete");
const QString kNoProduction = QStringLiteral("no_production");
const QString kCompleted = QStringLiteral("completed");

QString runMachine(const std::optional<SetupRunInfo>& run)
{
    if (!run) {
        return {};
    }
    return machineDisplayName(run->machineNo, std::nullopt, run->machineLabel);
}

bool runInProgress(const std::optional<SetupRunInfo>& run)
{
    return run && run->status == kInProgress;
}

ErpGateProgressSummary summary(QString kind, std::optional<long long> stage, long long total, QString machine,
                               QString mode = {})
{
    return {std::move(kind), stage, total, std::move(machine), std::move(mode)};
}

// A sample setup has a single run, so the stage is 1 whenever one is named. A completed run moves
// from completed_waiting to all_complete once production has finished all its stages.
ErpGateProgressSummary sampleSummary(const SetupPayload& setup, const std::optional<Json>& production, long long total,
                                     const QString& mode)
{
    const std::optional<SetupRunInfo>& run = setup.sampleRun;
    if (runInProgress(run)) {
        return summary(kInProgress, 1, total, runMachine(run), mode);
    }
    if (!run || run->status != kCompleted) {
        return summary(kNotStarted, std::nullopt, total, {}, mode);
    }
    if (!productionAllStagesComplete(production)) {
        return summary(kCompletedWaiting, 1, total, runMachine(run), mode);
    }
    return summary(kAllComplete, std::nullopt, total, {}, mode);
}

// Tests run from the most to the least urgent state, and each later one relies on the earlier ones
// having returned: running setup, completed setup whose production has not started, setup still to
// do, then all complete.
ErpGateProgressSummary stagesSummary(const SetupPayload& setup, const std::optional<Json>& production, long long total,
                                     const QString& mode)
{
    if (runInProgress(setup.activeRun)) {
        return summary(kInProgress, setup.activeRun->stageNo, total, runMachine(setup.activeRun), mode);
    }
    for (const SetupStageInfo& stage : setup.stages) {
        // A stage may be marked in progress without carrying an active run; the machine then comes
        // from its latest run.
        if (stage.status == kInProgress || runInProgress(stage.activeRun)) {
            return summary(kInProgress, stage.stageNo, total,
                           runMachine(stage.activeRun ? stage.activeRun : stage.latestRun), mode);
        }
    }

    // Indexes production by stage number. Entries without a number are skipped, and emplace keeps
    // the first of two with the same number.
    std::map<long long, Json> productionByStage;
    for (const Json& stage : productionStageMaps(production)) {
        if (const std::optional<long long> number = jsonIntOpt(stage, "stage_no")) {
            productionByStage.emplace(*number, stage);
        }
    }
    // The loop does not stop at a match, so the last one is reported: with stages 1 and 2 set up
    // and neither in production, stage 2 is waiting. The pointer stays valid because setup.stages
    // is not changed here.
    const SetupStageInfo* waiting = nullptr;
    for (const SetupStageInfo& stage : setup.stages) {
        if (stage.status != kCompleted) {
            continue;
        }
        const auto found = productionByStage.find(stage.stageNo);
        if (found == productionByStage.end() || !productionStageStarted(found->second)) {
            waiting = &stage;
        }
    }
    if (waiting) {
        return summary(kCompletedWaiting, waiting->stageNo, total, runMachine(waiting->latestRun), mode);
    }

    // Starts as false for an empty list, which sends a setup without stages to not_started and
    // guards the back() call further down.
    bool allCompleted = !setup.stages.empty();
    bool anyStarted = setup.activeRun && setup.activeRun->id > 0;
    for (const SetupStageInfo& stage : setup.stages) {
        allCompleted = allCompleted && stage.status == kCompleted;
        anyStarted = anyStarted || setupStageStarted(stage);
    }
    if (total < 1 || !allCompleted) {
        // Once something has started, the next stage to set up is named: with stage 1 completed
        // and in production and stage 2 pending, the result is not_started for stage 2. If nothing
        // has started, no stage is given.
        if (anyStarted) {
            for (const SetupStageInfo& stage : setup.stages) {
                if (stage.status != kCompleted) {
                    return summary(kNotStarted, stage.stageNo, total, runMachine(stage.latestRun), mode);
                }
            }
        }
        return summary(kNotStarted, std::nullopt, total, {}, mode);
    }
    if (productionAllStagesComplete(production)) {
        return summary(kAllComplete, std::nullopt, total, {}, mode);
    }
    // Reached when every stage is set up and has begun production, but production is not finished;
    // the last stage stands for the whole.
    const SetupStageInfo& last = setup.stages.back();
    return summary(kCompletedWaiting, last.stageNo, total, runMachine(last.latestRun), mode);
}

// The server's own summary of a gate, as a map.
std::optional<ErpGateProgressSummary> summaryFromApiMap(const Json& value)
{
    if (!value.is_object()) {
        return std::nullopt;
    }
    // `status` stands in when `kind` is missing. With neither, the result is none rather than
    // not_started, so that the caller goes on to its next source.
    const QString kind = jsonTextOpt(value, "kind").value_or(jsonText(value, "status"));
    if (kind.isEmpty()) {
        return std::nullopt;
    }
    const QString machine = jsonText(value, "machine");
    return summary(kind, jsonIntOpt(value, "stage_no"), jsonInt(value, "total"),
                   machineDisplayName(machine, std::nullopt, machine));
}

// The server's own summary of a gate, as flat keys of the process.
std::optional<ErpGateProgressSummary> summaryFromFlatProcess(const Json& process, const std::string& prefix)
{
    // With the prefix "current_setup" this reads `current_setup_status`, then `_machine`, `_stage`
    // and `_total` in the same way. An empty status again means no summary.
    const QString kind = jsonText(process, (prefix + "_status").c_str());
    if (kind.isEmpty()) {
        return std::nullopt;
    }
    const QString machine = jsonText(process, (prefix + "_machine").c_str());
    return summary(kind, jsonIntOpt(process, (prefix + "_stage").c_str()),
                   jsonInt(process, (prefix + "_total").c_str()), machineDisplayName(machine, std::nullopt, machine));
}

} // namespace

bool setupStageStarted(const SetupStageInfo& stage)
{
    if (stage.status == kInProgress || stage.status == kCompleted) {
        return true;
    }
    if (stage.activeRun && stage.activeRun->id >= 1) {
        return true;
    }
    // A latest run counts only with a real id and a status other than "pending", so a run that is
    // merely planned does not make the stage started.
    return stage.latestRun && stage.latestRun->id > 0 && !stage.latestRun->status.isEmpty()
        && stage.latestRun->status != QLatin1String("pending");
}

bool ErpGateProgressSummary::isBareStatus() const
{
    // Goes by the kind alone, so a not_started summary counts as bare even when it names a stage.
    return kind == kNotStarted || kind == kAllComplete || kind == kNoProduction;
}

ErpGateProgressSummary ErpGateProgressSummary::notStarted()
{
    return summary(kNotStarted, std::nullopt, 0, {});
}

ErpGateProgressSummary ErpGateProgressSummary::noProduction()
{
    return summary(kNoProduction, std::nullopt, 0, {});
}

bool erpProcessIsLatheOrMill(const Json& process)
{
    const QString kind =
        setupMachineKindFromProcess(QString(), jsonText(process, "process_code"), jsonText(process, "process_name"));
    // The process is recognised when its code or name yields a machine kind; an empty kind means
    // neither lathe nor mill.
    return !kind.isEmpty();
}

bool setupPayloadMatchesProcess(const std::optional<SetupPayload>& setup, const Json& process)
{
    if (!setup || !erpProcessIsLatheOrMill(process)) {
        return false;
    }
    const QString processToken = setupProcessToken(jsonText(process, "process_code"));
    const QString setupToken = setupProcessToken(setup->erpProcessName);
    // Two empty tokens would be equal, so the token must hold something before a match counts.
    // Otherwise the names must agree exactly.
    if (!processToken.isEmpty() && processToken == setupToken) {
        return true;
    }
    const QString name = jsonText(process, "process_name");
    return !name.isEmpty() && name == setup->erpProcessName;
}

bool productionPayloadMatchesProcess(const std::optional<Json>& production, const Json& process)
{
    if (!production || !erpProcessIsLatheOrMill(process)) {
        return false;
    }
    QString productionName = jsonText(jsonMember(*production, "workflow"), "erp_process_name");
    if (productionName.isEmpty()) {
        productionName = jsonText(jsonMember(*production, "job"), "current_process_code");
    }
    const QString productionToken = setupProcessToken(productionName);
    // This return is needed for the test below: every text contains the empty string, so an empty
    // token would match any process.
    if (productionToken.isEmpty()) {
        return false;
    }
    return productionToken == setupProcessToken(jsonText(process, "process_code"))
        || jsonText(process, "process_name").contains(productionToken);
}

ErpGateProgressSummary erpSetupProgressFromPayload(const std::optional<SetupPayload>& setup,
                                                   const std::optional<Json>& production)
{
    if (!setup) {
        return ErpGateProgressSummary::notStarted();
    }
    const QString mode = setup->mode.value_or(QString());
    // Without a stated total the listed stages are counted. A sample is raised to at least 1,
    // while a staged setup may stay at 0 and then reads as not started.
    const long long total = setup->totalStages.value_or(static_cast<long long>(setup->stages.size()));
    if (mode == QLatin1String("sample")) {
        return sampleSummary(*setup, production, std::max(total, 1LL), mode);
    }
    return stagesSummary(*setup, production, total, mode);
}

ErpGateProgressSummary erpProductionProgressFromPayload(const std::optional<Json>& production,
                                                        const std::optional<SetupPayload>& setup)
{
    const QString sample = QStringLiteral("sample");
    static const Json none;
    // An empty value to look keys up in when there is no production payload, so the setup's own
    // mode can still be tested.
    const Json& productionMap = production ? *production : none;
    if (jsonText(jsonMember(productionMap, "workflow"), "mode") == sample
        || jsonFlagOff(productionMap, "requires_production", FlagRule::TrueOrOne) || (setup && setup->mode == sample)) {
        return ErpGateProgressSummary::noProduction();
    }
    const std::vector<Json> stages = productionStageMaps(production);
    if (stages.empty()) {
        return ErpGateProgressSummary::notStarted();
    }
    const auto total = static_cast<long long>(stages.size());
    // A separate first pass, so that a running stage wins wherever it stands: with stage 1
    // incomplete and stage 3 running, the result is in_progress for stage 3.
    for (const Json& stage : stages) {
        if (productionStageRunning(stage)) {
            return summary(kInProgress, jsonIntOpt(stage, "stage_no"), total, productionStageMachine(stage));
        }
    }
    // Nothing is running, so the first stage not completed is named. Any status other than
    // "incomplete", an empty one included, becomes not_started.
    for (const Json& stage : stages) {
        const QString status = jsonText(stage, "production_status");
        if (status != kCompleted) {
            return summary(status == kIncomplete ? kIncomplete : kNotStarted, jsonIntOpt(stage, "stage_no"), total,
                           productionStageMachine(stage));
        }
    }
    return summary(kAllComplete, std::nullopt, total, {});
}

ErpGateSummaries erpProcessGateSummaries(const Json& process, const std::optional<Json>& production,
                                         const std::optional<SetupPayload>& setup)
{
    std::optional<ErpGateProgressSummary> setupSummary = summaryFromApiMap(jsonMember(process, "current_setup"));
    if (!setupSummary) {
        setupSummary = summaryFromFlatProcess(process, "current_setup");
    }
    if (!setupSummary) {
        setupSummary = setupPayloadMatchesProcess(setup, process) ? erpSetupProgressFromPayload(setup, production)
                                                                  : ErpGateProgressSummary::notStarted();
    }
    // The server's summaries are built without a mode, so it is filled in from the setup payload.
    // The dereference relies on hasWorkflow() implying that a mode is set.
    if (setupSummary->mode.isEmpty() && setup && setup->hasWorkflow()) {
        setupSummary->mode = *setup->mode;
    }

    std::optional<ErpGateProgressSummary> productionSummary =
        summaryFromApiMap(jsonMember(process, "current_production"));
    if (!productionSummary) {
        productionSummary = summaryFromFlatProcess(process, "current_production");
    }
    if (!productionSummary) {
        productionSummary = productionPayloadMatchesProcess(production, process)
            ? erpProductionProgressFromPayload(production, setup)
            : ErpGateProgressSummary::notStarted();
    }
    // Production goes first. Both values have the same type, so swapping them would still compile.
    return {*productionSummary, *setupSummary};
}

bool erpProcessShowsGateSummaries(const Json& process, const std::optional<Json>& production,
                                  const std::optional<SetupPayload>& setup)
{
    // Both conditions are required before any source is looked at; after them, a single sign of
    // either gate is enough.
    if (!jsonFlag(process, "has_field_records", FlagRule::TrueOrOne) || !erpProcessIsLatheOrMill(process)) {
        return false;
    }
    return !jsonMember(process, "current_setup_status").is_null()
        || !jsonMember(process, "current_production_status").is_null()
        || jsonMember(process, "current_setup").is_object() || jsonMember(process, "current_production").is_object()
        || setupPayloadMatchesProcess(setup, process) || productionPayloadMatchesProcess(production, process);
}

// Only in_progress reads differently for the two gates. An unknown kind, like not_started itself,
// falls through to the last label.
QString erpGateKindLabel(const QString& kind, bool setupGate)
{
    if (kind == kInProgress) {
        return appText(setupGate ? "setup_in_progress" : "status_machining");
    }
    if (kind == kCompletedWaiting) {
        return appText("erp_setup_complete_status");
    }
    if (kind == kAllComplete) {
        return appText("prod_completed");
    }
    if (kind == kIncomplete) {
        return appText("prod_incomplete");
    }
    if (kind == kNoProduction) {
        return appText("erp_no_production");
    }
    return appText("prod_not_started");
}
