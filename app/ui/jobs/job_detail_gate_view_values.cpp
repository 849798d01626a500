/*
 * Turns the work order detail into the texts the gate view shows, without touching a widget.
 * jobDetailGateViewValues is the way in: it picks the setup and production data of one process,
 * fills the two summaries and the setup groups, then either sets a placeholder or goes through the
 * production stages. An opened stage passes its sorted runs on to completedRunValues. Nothing is
 * remembered between calls, so the opened stages and the user's right come in as arguments. Absent
 * values mostly end as a dash, a zero or a "not started" text.
 */
#include "ui/jobs/job_detail_gate_view_values.h"

#include "core/base/saturating_math.h"
#include "core/l10n/app_text.h"
#include "core/l10n/display_name.h"
#include "core/l10n/duration_format.h"
#include "core/l10n/labelled_text.h"
#include "core/machines/machine_catalog.h"
#include "core/net/json_object_refs.h"
#include "core/production/production_run_info.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Both placeholders are replaced by name, so a translation may put them in either order. Stage 2
// of 3 puts 2 for {current} and 3 for {total}.
QString stageOf(long long current, long long total)
{
    return appText("setup_stage_of")
        .replace(QStringLiteral("{current}"), QString::number(current))
        .replace(QStringLiteral("{total}"), QString::number(total));
}

// A status that is neither of the two known ones, an empty one included, reads as not started.
QString setupStatusLabel(const QString& status)
{
    if (status == QLatin1String("in_progress")) {
        return appText("setup_in_progress");
    }
    if (status == QLatin1String("completed")) {
        return appText("setup_completed");
    }
    return appText("prod_not_started");
}

// As with the setup status, an unknown or empty value falls through to not started.
QString productionStatusLabel(const QString& status)
{
    if (status == QLatin1String("in_progress")) {
        return appText("status_machining");
    }
    if (status == QLatin1String("completed")) {
        return appText("prod_completed");
    }
    if (status == QLatin1String("incomplete")) {
        return appText("prod_incomplete");
    }
    return appText("prod_not_started");
}

// A missing run still gives a full record: machine, operator and start become dashes and only the
// duration line is dropped. A missing stageNo is shown as stage 1 but makes the NG line count the
// records of all stages, which is what a sample setup needs.
QStringList setupRunRecordLines(const std::optional<SetupRunInfo>& run, const std::optional<SetupPayload>& setup,
                                std::optional<long long> stageNo, const QString& status, long long total)
{
    QStringList lines;
    lines << stageOf(stageNo.value_or(1), total);
    lines << labelledText(
        "setup_machine_no",
        erpDash(run ? machineDisplayName(run->machineNo, std::nullopt, run->machineLabel) : QString()));
    lines << labelledText("erp_setup_operator", erpDash(run ? std::optional(run->operatorName) : std::nullopt));
    lines << labelledText("erp_setup_start_at", erpDash(run ? run->startAt : std::nullopt));
    // The status decides here, not the run: an end time on a run whose stage is not completed
    // stays hidden, and a completed stage without an end time shows a dash.
    lines << labelledText("erp_setup_end_at",
                          status == QLatin1String("completed") ? erpDash(run ? run->endAt : std::nullopt)
                                                               : appText("prod_not_completed"));
    // The minutes alone decide whether the line appears; the seconds only go along to the
    // formatter.
    if (run && run->durationMinutes) {
        lines << labelledText("erp_setup_duration", formatWorkDuration(run->durationSeconds, run->durationMinutes));
    }
    // stageNo is passed on as it came, without the fallback to 1 used above, so that "no stage"
    // keeps its meaning of all records.
    lines << labelledText("setup_ng", QString::number(setupNgQtyForStage(setup, stageNo)));
    lines << labelledText("status_label", setupStatusLabel(status));
    return lines;
}

// The first of the keys that holds a value other than null.
std::optional<QString> firstPresent(std::initializer_list<std::pair<const Json*, const char*>> candidates)
{
    // The order of the list is the order of preference. The objects are borrowed for the length of
    // the call only.
    for (const auto& [object, key] : candidates) {
        if (auto text = jsonTextOpt(*object, key)) {
            return text;
        }
    }
    return std::nullopt;
}

// No integer is made of the value here, and an absent one reads "0" where other fields show a
// dash.
QString quantityAsSent(const Json& stage, const char* key)
{
    return jsonTextOpt(stage, key).value_or(QStringLiteral("0"));
}

} // namespace

// Text made only of blanks counts as empty: "  " gives "-", while " A1 " gives "A1".
QString erpDash(const std::optional<QString>& text)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

QStringList gateSummaryCardLines(bool setupGate, const ErpGateProgressSummary& summary)
{
    QStringList lines;
    if (setupGate) {
        // A setup mode other than these two adds no line.
        if (summary.mode == QLatin1String("sample")) {
            lines << labelledText("setup_mode", appText("setup_mode_sample"));
        } else if (summary.mode == QLatin1String("production")) {
            lines << labelledText("setup_mode", appText("setup_mode_production"));
        }
    }
    const QString kindLabel = erpGateKindLabel(summary.kind, setupGate);
    // A bare status is the label alone, so stage, machine and the "status" caption are left out.
    if (summary.isBareStatus()) {
        lines << kindLabel;
        return lines;
    }
    // Without the check on total a card could read "stage 1 of 0".
    if (summary.stage && summary.total > 0) {
        lines << stageOf(*summary.stage, summary.total);
    }
    if (!summary.machine.isEmpty()) {
        lines << labelledText("setup_machine_no", machineDisplayName(summary.machine, std::nullopt, summary.machine));
    }
    lines << labelledText("status_label", kindLabel);
    return lines;
}

// A record without a stage number counts for stage 1. With quantities 3 for stage 2, 1 without a
// stage and 4 for stage 2, asking for stage 2 gives 7, stage 1 gives 1, and no stage gives 8.
long long setupNgQtyForStage(const std::optional<SetupPayload>& setup, std::optional<long long> stageNo)
{
    if (!setup) {
        return 0;
    }
    long long sum = 0;
    for (const Json& record : setup->ngRecords) {
        if (stageNo && jsonIntOpt(record, "stage_no").value_or(1) != *stageNo) {
            continue;
        }
        // Overflow of a signed sum is undefined in C++, so the quantities are not added with a
        // plain +.
        sum = saturatingAdd(sum, jsonInt(record, "quantity"));
    }
    return sum;
}

// The result has at least one group. The single "not started" line covers three cases: no setup, a
// setup without a mode, and a mode other than sample that has no stages.
std::vector<QStringList> setupStageRecordGroups(const std::optional<SetupPayload>& setup)
{
    const QString mode = setup ? setup->mode.value_or(QString()) : QString();
    if (mode.isEmpty()) {
        return {{appText("prod_not_started")}};
    }
    // A sample setup is one record, shown as stage 1 of 1. Without a sample run the status becomes
    // "pending", which setupStatusLabel turns into "not started".
    if (mode == QLatin1String("sample")) {
        const QString status = setup->sampleRun ? setup->sampleRun->status : QStringLiteral("pending");
        return {setupRunRecordLines(setup->sampleRun, setup, std::nullopt, status, 1)};
    }
    if (setup->stages.empty()) {
        return {{appText("prod_not_started")}};
    }
    // The total sent with the setup wins over the list, so two listed stages with a total of 3
    // read "1 of 3" and "2 of 3". The list's size is used only when no total was sent.
    const long long total = setup->totalStages.value_or(static_cast<long long>(setup->stages.size()));
    std::vector<QStringList> groups;
    for (const SetupStageInfo& stage : setup->stages) {
        // The latest run counts only while no run is active. The reference points into setup, so
        // nothing is copied.
        const std::optional<SetupRunInfo>& run = stage.activeRun ? stage.activeRun : stage.latestRun;
        groups.push_back(setupRunRecordLines(run, setup, stage.stageNo, stage.status, total));
    }
    return groups;
}

CompletedRunValues completedRunValues(const Json& runJson, int position, bool canEditQuantity)
{
    ProductionRunInfo run;
    // run is assigned only once fromJson has returned, so a throw leaves it as default-built and
    // not half filled. Other exception types go on to the caller.
    try {
        run = ProductionRunInfo::fromJson(runJson);
    } catch (const std::invalid_argument&) {
        // A run whose lists are malformed still shows what it can: its number and dashes.
    }
    CompletedRunValues values;
    // The JSON is kept whether or not it could be parsed, since the edit button passes on this
    // object and not the parsed run.
    values.run = runJson;
    values.heading = appText("batch_no_prefix") + QString::number(position) + appText("batch_no_suffix");
    // The operator line prefers the name of whoever started the run and falls back to operatorName
    // when that is empty.
    values.lines << labelledText("erp_processed_qty", QString::number(run.processedQty) + QStringLiteral(" PCS"))
                 << labelledText("prod_good", QString::number(run.goodQty))
                 << labelledText("prod_ng", QString::number(run.ngQty))
                 << labelledText("erp_production_start_at", erpDash(run.startAt))
                 << labelledText("erp_production_end_at", erpDash(run.completedAt))
                 << labelledText("prod_elapsed", formatWorkDuration(run.durationSeconds, run.durationMinutes))
                 << labelledText("erp_production_operator",
                                 erpDash(run.startedByName.isEmpty() ? run.operatorName : run.startedByName));
    // Someone who both started and completed the run is named once only.
    if (!run.completedByName.isEmpty() && run.completedByName != run.startedByName) {
        values.lines << labelledText("prod_completed_by", run.completedByName);
    }
    if (run.status == QLatin1String("force_closed")) {
        values.lines << labelledText("status_label", appText("force_closed_status"));
    }
    if (run.qtyModified) {
        values.lines << appText("prod_qty_modified");
        values.lines << labelledText("prod_qty_last_modified",
                                     erpDash(run.lastModifiedAt) + QLatin1Char(' ')
                                         + recordedPersonName(run.lastModifiedByName));
    }
    // The right to edit comes first, so an already modified run still offers the correction to a
    // user who has it. Without the right, a modified run offers the audit, and an unmodified one
    // leaves the label unset and so gets no button.
    if (canEditQuantity) {
        values.editLabel = appText("prod_edit_qty");
    } else if (run.qtyModified) {
        values.editLabel = appText("prod_qty_audit");
    }
    return values;
}

ProductionStageRecordValues productionStageRecordValues(const Json& stage, long long stageCount, bool expanded,
                                                        bool canEditQuantity)
{
    ProductionStageRecordValues values;
    values.stageNo = jsonInt(stage, "stage_no");
    const QString status = jsonText(stage, "production_status");
    const QString machine =
        machineDisplayName(jsonTextOpt(stage, "machine_no"), std::nullopt, jsonTextOpt(stage, "machine_label"));
    // active_session is tried when active_run is not an object. When neither is one, active still
    // points at a value that is not an object, and the later is_object() tests read that as
    // "nothing active".
    const Json* active = &jsonMember(stage, "active_run");
    if (!active->is_object()) {
        active = &jsonMember(stage, "active_session");
    }
    // Static, because activeRecord may refer to it; the lookups below then need no branch for a
    // stage without an active run.
    static const Json kNone;
    const Json& activeRecord = active->is_object() ? *active : kNone;
    // The stage's own names come before those of its active run, and within each the starter comes
    // before the operator.
    const QString operatorName = firstPresent({{&stage, "started_by_name"},
                                               {&stage, "operator_name"},
                                               {&activeRecord, "started_by_name"},
                                               {&activeRecord, "operator_name"}})
                                     .value_or(QString())
                                     .trimmed();
    // Both names are trimmed, so blanks at the ends do not make one person look like two in the
    // comparison below.
    const QString completer = jsonText(stage, "completed_by_name").trimmed();
    const std::optional<QString> start =
        firstPresent({{&stage, "started_at"}, {&stage, "start_at"}, {&activeRecord, "start_at"}});
    const std::optional<QString> end = firstPresent({{&stage, "completed_at"}, {&activeRecord, "end_at"}});

    // The list holds references into stage, so sorting leaves the JSON as it was. Ids 12, 9 and 15
    // become runs 2, 1 and 3 whatever order they were sent in, and equal ids keep the order they
    // came in. The check on runs.back() below needs this sort, as it takes the last run to be the
    // one with the highest id.
    JsonObjectRefs runs = jsonObjectRefs(stage, "completed_runs");
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Json& a, const Json& b) { return jsonInt(a, "id") < jsonInt(b, "id"); });
    // A stage whose last run its order's close ended reads closed, at the close.
    const bool closed = !active->is_object() && status != QLatin1String("completed") && !runs.empty()
        && jsonText(runs.back().get(), "status") == QLatin1String("force_closed");
    // The end found above is used only for a completed stage; a closed one takes the end of its
    // last run instead.
    const QString endText = status == QLatin1String("completed") ? erpDash(end)
        : closed                                                 ? erpDash(jsonTextOpt(runs.back().get(), "end_at"))
                                                                 : appText("prod_not_completed");

    values.lines << stageOf(values.stageNo, stageCount) << labelledText("setup_machine_no", machine)
                 << labelledText("erp_production_operator", erpDash(operatorName));
    if (!completer.isEmpty() && completer != operatorName) {
        values.lines << labelledText("prod_completed_by", completer);
    }
    values.lines << labelledText("erp_production_start_at", erpDash(start))
                 << labelledText("erp_production_end_at", endText)
                 << labelledText("erp_processed_qty", quantityAsSent(stage, "processed_qty") + QStringLiteral(" PCS"))
                 << labelledText("prod_good", quantityAsSent(stage, "good_qty"))
                 << labelledText("prod_ng", quantityAsSent(stage, "ng_qty"))
                 << labelledText("status_label",
                                 closed ? appText("force_closed_status") : productionStatusLabel(status));
    // Set for closed stages too, since the view needs it to offer the button that opens them.
    values.hasCompletedRuns = !runs.empty();
    if (expanded) {
        // The position follows the sorted order, so the batch numbers in the headings start at 1
        // for the lowest id.
        for (size_t i = 0; i < runs.size(); ++i) {
            values.runs.push_back(completedRunValues(runs[i], int(i) + 1, canEditQuantity));
        }
    }
    return values;
}

JobDetailGateViewValues jobDetailGateViewValues(const JobDetailData& data, const Json& process,
                                                const QSet<long long>& expandedProductionStages, bool canEditQuantity)
{
    const std::optional<SetupPayload> setup = data.setupForProcess(process);
    const std::optional<Json> production = data.productionForProcess(process);
    const ErpGateSummaries summaries = erpProcessGateSummaries(process, production, setup);

    JobDetailGateViewValues values;
    values.setupSummary = {appText("erp_current_setup_stage"), gateSummaryCardLines(true, summaries.setup)};
    values.productionSummary = {appText("prod_current_stage"), gateSummaryCardLines(false, summaries.production)};
    values.setupStages = setupStageRecordGroups(setup);

    // This comes before the look at the stages, so a process without production says so even if
    // stages were sent. The summaries and setup groups are already filled and stay in the result.
    if (data.processHasNoProduction(process)) {
        values.productionPlaceholder = appText("erp_no_production");
        return values;
    }
    // The references point into the local production, which lives until the return; what goes into
    // values is copied out of it.
    const JsonObjectRefs stages = production ? jsonObjectRefs(*production, "stages") : JsonObjectRefs();
    if (stages.empty()) {
        values.productionPlaceholder = appText("prod_not_started");
        return values;
    }
    // The number of stages in the list serves as the total, so three listed stages read "1 of 3"
    // and so on, given stage numbers 1 to 3.
    for (const Json& stage : stages) {
        const long long stageNo = jsonInt(stage, "stage_no");
        values.productionStages.push_back(productionStageRecordValues(
            stage, static_cast<long long>(stages.size()), expandedProductionStages.contains(stageNo), canEditQuantity));
    }
    return values;
}
